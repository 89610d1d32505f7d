#include "economy/coin_image.h"

#include <charconv>
#include <string>

#include "data/event_name_const.h"
#include "data/user_data.h"
#include "engine/events.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace tessel {
namespace {
constexpr const char* kRunText = "RunText";
}

void CoinImage::Awake() {
    // Only the counter in charge counts up, as when the board asked it by name.
    coinsEarnedToken_ = world().events().Listen(EventNameConst::coinsEarned, [this] {
        if (instance == this) RefreshWithAnimation();
    });
}

void CoinImage::OnEnable() {
    instance = this;
    Refresh();
}

void CoinImage::OnDestroy() {
    world().events().StopListening(EventNameConst::coinsEarned, coinsEarnedToken_);
    if (instance == this) instance = nullptr;
}

void CoinImage::Refresh() {
    // A count-up still running would overwrite the true amount.
    CancelInvoke(kRunText);
    if (textCoin) textCoin->text = std::to_string(static_cast<int>(UserData::coin));
}

int CoinImage::ShownAmount() const {
    if (!textCoin) return 0;
    const std::string& text = textCoin->text;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return 0;
    return value;
}

bool CoinImage::isCounting() const {
    return IsInvoking(kRunText);
}

void CoinImage::RefreshWithAnimation() {
    RunText(ShownAmount(), UserData::coin);
}

void CoinImage::RunText(int start, int end) {
    CancelInvoke(kRunText);
    if (end < start || !textCoin) return;
    textCoin->text = std::to_string(start);
    if (start == end) return;
    next_ = start + 1;
    end_ = end;
    // One repeating call keeps the 68 ms steps on the game clock instead of adding up frame
    // rounding the way a chain of delayed calls would.
    InvokeRepeating(kRunText, kCountStepSeconds, kCountStepSeconds, [this] {
        if (textCoin) textCoin->text = std::to_string(next_);
        if (next_ >= end_) {
            CancelInvoke(kRunText);
            return;
        }
        ++next_;
    });
}

}  // namespace tessel

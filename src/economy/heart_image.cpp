/*
 * Applies the rules for lives to the values stored in UserData and shows the result on the
 * counter. SetupHeartTimer is the entry point: it picks either the unlimited countdown or the
 * refill countdown, first granting the lives earned while nobody was counting. Both countdowns
 * tick once a second on members of the counter, and starting one cancels what ran before. The
 * static functions work on the stored values alone, so a counter on screen must be refreshed
 * separately after them. Refills, takes and grants hold a StoreTransaction around their writes so
 * that lives and times change together.
 */
#include "economy/heart_image.h"

#include <algorithm>
#include <limits>

#include "data/user_data.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "ui/game_time_span.h"
#include "ui/utilities.h"

namespace tessel {
namespace {
constexpr const char* kReduceRemainSeconds = "ReduceRemainSeconds";
constexpr const char* kReduceRemainUnlimitSeconds = "ReduceRemainUnlimitSeconds";

// An absent key already reads 0; writing it anyway would fill the store on every screen start.
void ClearStored(StoredInt64& value) {
    if (value != 0) value = 0;
}

// Stored times come from saves a player can edit: arithmetic on them saturates instead of
// overflowing.
constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
std::int64_t Minus(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // Taking away a negative number can only overflow upwards and a positive one only downwards,
    // so the sign of `b` picks the limit: 5 - kLeast gives kMost.
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMost : kLeast;
    return r;
}
std::int64_t Plus(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // The mirror of Minus: kMost + 3600 stays at kMost.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMost : kLeast;
    return r;
}

}  // namespace

std::int64_t HeartImage::Now() {
    return Utilities::GetTimestampWholeSeconds();
}

// Zero means that no refill is running. Minutes are not carried into hours, so 7200 gives
// "120:00", and a negative count shows "00:00".
std::string HeartImage::FillText(int remain) {
    if (remain == 0) return "Full";
    return Game::FormatComposite("{0:00}:{1:00}", std::max(0, remain / 60),
                                 std::max(0, remain % 60));
}

std::string HeartImage::UnlimitText(std::int64_t remain) {
    if (remain == 0) return "--:--";
    return Game::FormatComposite("{0:00}m{1:00}s", remain / 60, remain % 60);
}

void HeartImage::Awake() {
    // The counter that woke last is the one `instance` points to.
    instance = this;
    engine::Operations::Register("HeartImage.OnAddTapped", this,
                                 [this](const engine::OperationArgs&) {
                                     OnAddTapped();
                                     return std::string();
                                 });
}

void HeartImage::Start() {
    SetupHeartTimer();
}

void HeartImage::OnDestroy() {
    // The registered operation captures `this`, so it has to go before the object does.
    engine::Operations::Unregister(this);
    // A newer counter may have taken over `instance` already; its pointer must survive the end of
    // this one.
    if (instance == this) instance = nullptr;
}

void HeartImage::SetupHeartTimer() {
    const std::int64_t now = Now();
    const std::int64_t expiry = UserData::heartTimeUnlimit;
    // A period ending exactly now counts as over, and so does a stored 0.
    if (now < expiry) {
        if (goAddButton) goAddButton->SetActive(false);
        if (goHeartUnlimit) goHeartUnlimit->SetActive(true);
        UpdateTimeUnlimit(expiry, now);
        return;
    }
    // TakeHeart and CanSpendHeart only ask whether this value is above 0 and never look at the
    // clock, so an expired time left in place would still count as unlimited.
    ClearStored(UserData::heartTimeUnlimit);
    if (goHeartUnlimit) goHeartUnlimit->SetActive(false);
    // The catch-up comes first because UpdateView draws the lives it stores.
    UpdateTimeReduce();
    UpdateView();
}

void HeartImage::UpdateTimeUnlimit(std::int64_t expiredTimeSec, std::int64_t nowSec) {
    remainUnlimitSeconds = Minus(expiredTimeSec, nowSec);
    UpdateTextTimeUnlimit();
    CancelInvoke();
    InvokeRepeating(kReduceRemainUnlimitSeconds, 1.0f, 1.0f,
                    [this] { ReduceRemainUnlimitSeconds(); });
}

// Grants whole periods since the stored start and resumes the one in progress. With 2 lives and a
// start 40 minutes ago, elapsed is 2400: one period gives 3 lives, the remainder of 600 leaves
// 1200 seconds to show, and the start moves to 600 seconds ago.
void HeartImage::UpdateTimeReduce() {
    StoreTransaction tx;
    const std::int64_t now = Now();
    const std::int64_t start = UserData::heartTimeReduce;
    const std::int64_t elapsed = start == 0 ? 0 : Minus(now, start);
    // The remainder keeps the sign of elapsed: a clock set back gives a full period.
    remainFillSeconds =
        fullFillSeconds - static_cast<int>(std::max<std::int64_t>(0, elapsed % fullFillSeconds));
    // Whole periods, truncated toward zero; exact, where single precision would round a long
    // absence to a neighbouring count.
    const std::int64_t n = elapsed / fullFillSeconds;
    if (n > 0) {
        // The sum is made and clamped in 64 bits, since after a saturated difference `n` is far
        // too large for an int.
        UserData::heart = static_cast<int>(
            std::clamp<std::int64_t>(std::int64_t{UserData::heart} + n, 0, kMaxHeart));
        // Moving the start forward by whole periods keeps the progress of the running one and
        // stops a second call from granting the same lives again.
        UserData::heartTimeReduce = now - (fullFillSeconds - remainFillSeconds);
    }
    if (UserData::heart > kMaxHeart - 1) {
        SetFullTime();
        return;
    }
    UpdateTextTime();
    // Drops any countdown still running; two at once would count twice a second.
    CancelInvoke();
    InvokeRepeating(kReduceRemainSeconds, 1.0f, 1.0f, [this] { ReduceRemainSeconds(); });
}

void HeartImage::ReduceRemainSeconds() {
    if (remainFillSeconds <= 0) return;
    --remainFillSeconds;
    // At 0 this writes "Full" for the moment; UpdateView below puts "30:00" back if lives are
    // still short.
    UpdateTextTime();
    if (remainFillSeconds != 0) return;
    StoreTransaction tx;
    // Lives may have been filled meanwhile by a grant that redraws no counter.
    UserData::heart = std::min(UserData::heart + 1, kMaxHeart);
    if (UserData::heart < kMaxHeart) {
        UserData::heartTimeReduce = Now();
        remainFillSeconds = fullFillSeconds;
    } else {
        SetFullTime();
    }
    UpdateView();
}

void HeartImage::ReduceRemainUnlimitSeconds() {
    if (remainUnlimitSeconds <= 0) return;
    --remainUnlimitSeconds;
    UpdateTextTimeUnlimit();
    if (remainUnlimitSeconds == 0) {
        // Cleared before the setup call, so the countdown decides the end even if the clock is
        // slightly behind the ticks.
        UserData::heartTimeUnlimit = 0;
        SetupHeartTimer();
    }
}

// Clearing the start lets the next TakeHeart begin a fresh period.
void HeartImage::SetFullTime() {
    ClearStored(UserData::heartTimeReduce);
    remainFillSeconds = 0;
    if (textTime) textTime->text = "Full";
    CancelInvoke();
}

void HeartImage::UpdateTextTime() {
    if (textTime) textTime->text = FillText(remainFillSeconds);
}

void HeartImage::UpdateTextTimeUnlimit() {
    if (textTime) textTime->text = UnlimitText(remainUnlimitSeconds);
}

// This does more than draw: at full lives it also clears the stored refill start and cancels the
// countdown.
void HeartImage::UpdateView() {
    const int hearts = UserData::heart;
    if (goAddButton) goAddButton->SetActive(hearts < kMaxHeart);
    if (textHeartAmount) textHeartAmount->text = std::to_string(hearts);
    if (hearts < kMaxHeart) {
        UpdateTextTime();
    } else {
        if (textTime) textTime->text = "Full";
        SetFullTime();
    }
}

// False during an unlimited period does not mean that play is refused; CanSpendHeart answers that
// question.
bool HeartImage::TakeHeart() {
    if (UserData::heart <= 0 || UserData::heartTimeUnlimit > 0) return false;
    StoreTransaction tx;
    UserData::heart -= 1;
    // A refill already running keeps its start.
    if (UserData::heartTimeReduce == 0) UserData::heartTimeReduce = Now();
    return true;
}

bool HeartImage::CanSpendHeart() {
    return UserData::heart > 0 || UserData::heartTimeUnlimit > 0;
}

bool HeartImage::ReduceHeart() {
    if (!TakeHeart()) return false;
    UpdateView();
    return true;
}

void HeartImage::IncreaseLimitHeartSeconds(int rewardSeconds) {
    if (rewardSeconds <= 0) return;
    const std::int64_t recorded = UserData::heartTimeUnlimit;
    // A grant during a running period is added to its end: 3600 and then 7200 seconds finish 10800
    // seconds after the first.
    const std::int64_t base = recorded != 0 ? recorded : Now();
    StoreTransaction tx;
    UserData::heartTimeUnlimit = Plus(base, rewardSeconds);
    // Lives are filled and the refill dropped, so the unlimited period ends on a full count.
    UserData::heart = kMaxHeart;
    UserData::heartTimeReduce = 0;
}

void HeartImage::IncreaseHeartUnlimitSeconds(int rewardSeconds) {
    IncreaseLimitHeartSeconds(rewardSeconds);
    remainFillSeconds = 0;
    // Restarts the countdown from the new stored end and updates the icon and button.
    SetupHeartTimer();
}

void HeartImage::OnAddTapped() {
    // The check matters beyond the button, because the registered operation can call this while
    // the "+" is hidden.
    if (UserData::heart <= kMaxHeart - 1 && goPopupFillHeart) goPopupFillHeart->SetActive(true);
}

}  // namespace tessel

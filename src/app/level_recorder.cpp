/*
 * Turns each play of the gameplay scene into a LevelRecord and writes it out as JSON. Scene loads
 * drive it: any load ends the recording in progress, and a load of the gameplay scene begins the
 * next, so a retry does both in one callback. In between, the store, the world's taps, the ad
 * bridge and the wall-clock filter all append to one shared record, stamped with the frame counted
 * from that load. Outside a recording nothing is added to it, though touched keys and ad requests
 * go on being counted. BeforeStep and NoteCommand belong between steps, since both stamp the
 * coming one.
 */
#include "app/level_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <set>

#include <fmt/format.h>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/data_dir.h"
#include "platform/key_value_store.h"
#include "platform/reachability.h"
#include "services/ad_bridge.h"
#include "shell/game_service_controller.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

// How far the clock the game reads may run from the real one before it is set again (and the
// new reading recorded). Between those moments it runs on with the frames, so a replay, which
// steps the same frames, reads the same values.
constexpr double kClockSlack = 0.25;
// Must equal the frame length replay.cpp uses: both sides work out clock readings from it.
constexpr double kFrameSeconds = 1.0 / 60.0;

// Passes everything to the store behind it, noting each key used: the keys a level may depend on.
class TouchStore : public KeyValueStore {
public:
    explicit TouchStore(KeyValueStore& inner) : inner_(inner) {}
    std::function<void(std::string_view key)> onFirstTouch;  // before the touch happens
    std::function<void(std::string_view key)> onWrite;

    std::optional<int> FindInt(std::string_view key) const override {
        Touch(key);
        return inner_.FindInt(key);
    }
    std::optional<float> FindFloat(std::string_view key) const override {
        Touch(key);
        return inner_.FindFloat(key);
    }
    std::optional<std::string> FindString(std::string_view key) const override {
        Touch(key);
        return inner_.FindString(key);
    }
    std::optional<std::int64_t> FindInt64(std::string_view key) const override {
        Touch(key);
        return inner_.FindInt64(key);
    }
    bool HasKey(std::string_view key) const override {
        Touch(key);
        return inner_.HasKey(key);
    }
    void SetInt(std::string_view key, int value) override {
        Write(key);
        inner_.SetInt(key, value);
    }
    void SetFloat(std::string_view key, float value) override {
        Write(key);
        inner_.SetFloat(key, value);
    }
    void SetString(std::string_view key, std::string_view value) override {
        Write(key);
        inner_.SetString(key, value);
    }
    void SetInt64(std::string_view key, std::int64_t value) override {
        Write(key);
        inner_.SetInt64(key, value);
    }
    void DeleteKey(std::string_view key) override {
        Write(key);
        inner_.DeleteKey(key);
    }
    void Flush() override { inner_.Flush(); }
    void BeginTransaction() override { inner_.BeginTransaction(); }
    void CommitTransaction() override { inner_.CommitTransaction(); }
    std::optional<std::string> Problem() const override { return inner_.Problem(); }
    std::uint64_t LostWrites() const override { return inner_.LostWrites(); }

    const std::set<std::string, std::less<>>& touched() const { return touched_; }
    KeyValueStore& inner() { return inner_; }

private:
    // The callback runs before the caller reaches the inner store, so it can still read the value
    // the level found. It fires once per key for the whole run; keys known from earlier are picked
    // up by Begin() instead. touched_ is mutable because const reads count as touches too.
    void Touch(std::string_view key) const {
        if (touched_.find(key) != touched_.end()) return;
        if (onFirstTouch) onFirstTouch(key);
        touched_.emplace(key);
    }
    // Touches first, so that a key whose first use is a write still has its old value, or its
    // absence, recorded before the new one replaces it.
    void Write(std::string_view key) {
        Touch(key);
        if (onWrite) onWrite(key);
    }

    KeyValueStore& inner_;
    mutable std::set<std::string, std::less<>> touched_;
};

std::string LocalStamp(double unix, const char* format) {
    // A plain cast rounds towards zero and would put -0.5 in second 0; floor puts it in second -1,
    // where it belongs.
    std::time_t t = static_cast<std::time_t>(std::floor(unix));
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// Creates the file with owner-only permissions from the start and refuses a path that exists
// (O_EXCL), so an earlier record is not overwritten. On failure `error` holds the path and the
// system's reason.
bool WriteOwnerOnly(const std::filesystem::path& path, const std::string& text,
                    std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = fmt::format("{}: {}", path.string(), std::strerror(errno));
        return false;
    }
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        // An interrupted write is tried again, and one that took just part of the data goes on
        // from there.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The message is built before close(), which may change errno. The half-written file
            // is then removed, so no cut-off JSON stays among the records.
            error = fmt::format("{}: {}", path.string(), std::strerror(errno));
            ::close(fd);
            std::error_code ec;
            std::filesystem::remove(path, ec);
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // close() can report a write error that write() did not, so success is claimed only after it.
    if (::close(fd) != 0) {
        error = fmt::format("{}: {}", path.string(), std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

struct LevelRecorder::Impl : AdAnswers {
    engine::World& world;
    TouchStore store;
    std::filesystem::path folder;
    std::filesystem::path lastFile;
    std::string lastError;

    bool recording = false;
    // World frame count when the level's scene began to load; Frame() counts from here.
    uint64_t baseFrame = 0;
    LevelRecord record;
    // Keys written since Begin(); End() has their final values captured.
    std::set<std::string, std::less<>> written;
    int lastWidth = 0, lastHeight = 0;
    int requests = 0;      // ad requests of the run
    int firstRequest = 0;  // the first of this level's
    // The last readiness noted in this level. Empty at its start, which equals neither true nor
    // false, so the first answer is always noted.
    std::optional<bool> lastReady;

    Impl(engine::World& w, KeyValueStore& inner, std::filesystem::path dir)
        : world(w), store(inner), folder(std::move(dir)) {
        // Reads through inner(), not through the TouchStore: that would touch the same key again
        // before it is in the set, and so call this without end.
        store.onFirstTouch = [this](std::string_view key) {
            if (recording && record.store.find(key) == record.store.end())
                record.store[std::string(key)] = ReadRecordedValue(store.inner(), key);
        };
        store.onWrite = [this](std::string_view key) {
            if (recording) written.emplace(key);
        };
        engine::World::Taps taps;
        taps.pointer = [this](const engine::PointerEvent& e) {
            if (!recording) return;
            using T = engine::PointerEvent::Type;
            const auto kind = e.type == T::Down   ? LevelRecord::InputKind::Down
                              : e.type == T::Move ? LevelRecord::InputKind::Move
                                                  : LevelRecord::InputKind::Up;
            record.inputs.push_back({Frame(), kind, e.position.x, e.position.y, {}});
        };
        taps.text = [this](const std::string& text) {
            if (recording)
                record.inputs.push_back({Frame(), LevelRecord::InputKind::Text, 0, 0, text});
        };
        // End() comes before Begin(): when gameplay is loaded again from gameplay, the finished
        // level must be captured and written before Begin() clears the record.
        taps.sceneLoad = [this](int index) {
            if (recording) End();
            if (index == SceneIndex::gameplay) Begin();
        };
        world.SetTaps(std::move(taps));
        ADBridge::answers = this;
    }

    // The world may be gone by now: its taps go with it.
    ~Impl() override {
        // Both hooks are global and point into this object, so they must not outlive it. The ad
        // hook is cleared only if nobody else has taken it over since.
        if (ADBridge::answers == this) ADBridge::answers = nullptr;
        if (recording) engine::WallClock::SetFilter(nullptr);
    }

    int Frame() const { return static_cast<int>(world.time().frameCount - baseFrame); }

    // Takes the starting state in one go. Keys touched before the level are read here, since
    // onFirstTouch does not fire for them again; keys first used later are added by that callback.
    void Begin() {
        record = LevelRecord{};
        written.clear();
        baseFrame = world.time().frameCount;
        record.level = GameServiceController::level;
        record.width = lastWidth = world.screen().width;
        record.height = lastHeight = world.screen().height;
        record.random = engine::Random::Global().GetState();
        record.online = Reachability::IsReachable();
        // The first reading must come from the real clock, so the filter is taken off. It becomes
        // the first clock entry, and ReadClock() takes back() without checking for an empty list,
        // so the new filter goes in last.
        engine::WallClock::SetFilter(nullptr);
        const double now = engine::WallClock::NowSeconds();
        record.utcOffset = engine::WallClock::LocalOffsetSeconds();
        record.startedAt = LocalStamp(now, "%Y-%m-%dT%H:%M:%S");
        record.clock.push_back({0, now});
        for (const std::string& key : store.touched())
            record.store[key] = ReadRecordedValue(store.inner(), key);
        // Requests made before this level have numbers below firstRequest, so a late answer to one
        // of them is not taken for this level's.
        firstRequest = requests;
        lastReady.reset();
        recording = true;
        engine::WallClock::SetFilter([this](double raw) { return ReadClock(raw); });
    }

    // Gives the game a clock derived from frames, as long as that stays near the real one in
    // either direction. With the last entry at frame 0 and 1000.0, frame 60 predicts 1001.0: a raw
    // 1001.2 is answered with 1001.0, while a raw 1001.3 is over the slack, becomes a new entry
    // and is returned as it is.
    double ReadClock(double raw) {
        if (!recording) return raw;
        const LevelRecord::Clock& last = record.clock.back();
        const double predicted = last.unix + (Frame() - last.frame) * kFrameSeconds;
        if (std::fabs(raw - predicted) <= kClockSlack) return predicted;
        record.clock.push_back({Frame(), raw});
        return raw;
    }

    // Recording stops before the capture, so that whatever the capture itself reads leaves no
    // trace in the record.
    void End() {
        engine::WallClock::SetFilter(nullptr);
        recording = false;
        record.end = CaptureLevelEnd(world, Frame(), {written.begin(), written.end()});
        Write();
    }

    // On failure the level is dropped and lastError says why; lastFile goes on naming the last
    // file that was written.
    void Write() {
        lastError.clear();
        std::error_code ec;
        if (!CreatePrivateDirectories(folder, ec)) {
            lastError = fmt::format("{}: {}", folder.string(), ec.message());
            engine::Debug::LogWarning("level not recorded: " + lastError);
            return;
        }
        // Level 7 started at "2026-12-30T10:15:02" becomes "2026-12-30T10-15-02-level-7.json", and
        // a second one in that second ends in "-level-7-2.json".
        std::string stamp = record.startedAt;
        std::replace(stamp.begin(), stamp.end(), ':', '-');
        const std::string json = LevelRecordToJson(record);
        // Two levels can start in the same second (a quick retry): the later one gets a number.
        for (int n = 1; n < 100; ++n) {
            const std::string name =
                n == 1 ? fmt::format("{}-level-{}.json", stamp, record.level)
                       : fmt::format("{}-level-{}-{}.json", stamp, record.level, n);
            const std::filesystem::path path = folder / name;
            if (std::filesystem::exists(path, ec)) continue;
            if (!WriteOwnerOnly(path, json, lastError)) {
                engine::Debug::LogWarning("level not recorded: " + lastError);
                return;
            }
            lastFile = path;
            PruneLevelRecords(folder, kKeptLevelRecords);
            return;
        }
        lastError = "too many levels recorded in one second";
    }

    // Ad answers.
    int Asked(std::string_view what) override {
        // Counted outside recordings too, so a number is never used twice in a run.
        const int n = requests++;
        if (recording && n >= firstRequest) record.adRequests.emplace_back(what);
        return n;
    }
    void Answered(int request, bool value) override {
        if (!recording || request < firstRequest) return;
        // Stored relative to the level: with firstRequest 3, the answer to request 4 is kept for
        // request 1, the second entry of adRequests.
        record.adAnswers.push_back({request - firstRequest, Frame(), value});
    }
    void ReadyAnswered(bool ready) override {
        if (!recording || lastReady == ready) return;
        lastReady = ready;
        record.adReady.push_back({Frame(), ready});
    }
};

LevelRecorder::LevelRecorder(engine::World& world, KeyValueStore& inner,
                             std::filesystem::path folder)
    : impl_(std::make_unique<Impl>(world, inner, std::move(folder))) {}

LevelRecorder::~LevelRecorder() = default;

KeyValueStore& LevelRecorder::store() {
    return impl_->store;
}

void LevelRecorder::BeforeStep() {
    Impl& d = *impl_;
    if (!d.recording) return;
    const engine::Screen& s = d.world.screen();
    if (s.width == d.lastWidth && s.height == d.lastHeight) return;
    d.lastWidth = s.width;
    d.lastHeight = s.height;
    // The frame count still stands at the step before, so the coming step, the first to see this
    // size, is one higher.
    d.record.sizes.push_back({d.Frame() + 1, s.width, s.height});
}

void LevelRecorder::NoteCommand(std::string json) {
    Impl& d = *impl_;
    if (d.recording) d.record.commands.push_back({d.Frame() + 1, std::move(json)});
}

// Does nothing when no level is being recorded, so a second call writes no second file.
void LevelRecorder::Finish() {
    if (impl_->recording) impl_->End();
}

bool LevelRecorder::recording() const {
    return impl_->recording;
}
const std::filesystem::path& LevelRecorder::lastFile() const {
    return impl_->lastFile;
}
const std::string& LevelRecorder::lastError() const {
    return impl_->lastError;
}

void PruneLevelRecords(const std::filesystem::path& folder, int keep) {
    std::error_code ec;
    struct Entry {
        std::filesystem::file_time_type time;
        std::filesystem::path path;
    };
    std::vector<Entry> files;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec) || e.path().extension() != ".json") continue;
        files.push_back({e.last_write_time(ec), e.path()});
    }
    if (static_cast<int>(files.size()) <= keep) return;
    // Oldest first; files with equal times are ordered by path, so the choice between them does
    // not depend on the directory's order.
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time < b.time : a.path < b.path;
    });
    // With 22 files and keep 20, i runs over 0 and 1, which removes the two oldest.
    for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < files.size(); ++i)
        std::filesystem::remove(files[i].path, ec);
}

}  // namespace tessel

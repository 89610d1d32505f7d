/*
 * Checks whether a link may be opened, records the request and, in Launch mode, hands it to a
 * launcher process or, under Emscripten, to the page. The functions share one process-wide state
 * that starts in Record mode, so nothing is launched until the mode is changed. Process ids of
 * started launchers stay in that state until a later OpenUrl or an explicit reap or wait collects
 * them.
 */
#include "platform/url_opener.h"

#if defined(__EMSCRIPTEN__)
#include "platform/web/browser.h"
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <vector>

#include "engine/log.h"

#if !defined(__EMSCRIPTEN__)
extern char** environ;
#endif

namespace tessel {
namespace {

struct OpenerState {
    UrlOpenMode mode = UrlOpenMode::Record;
    std::string launcher = "xdg-open";
    UrlRequest last;
    int count = 0;
    std::vector<pid_t> children;
};

OpenerState& State() {
    static OpenerState state;
    return state;
}

// Needs text beyond the prefix: "https:" alone has 6 characters, not more than 6, and fails. Case
// matters, so "HTTPS:" fails too.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix;
}

#if defined(__EMSCRIPTEN__)
// The page opens links itself; there are no processes to start or reap.
bool Launch(const std::string&, const std::string& url) {
    return web::OpenInBrowser(url);
}
#else
bool Launch(const std::string& program, const std::string& url) {
    std::string arg0 = program;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    // No shell is involved, so the link arrives as one argument whatever characters it holds.
    // Success means the process started, not that the link opened.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) return false;
    State().children.push_back(pid);
    return true;
}
#endif

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    if (!StartsWith(url, "market:") && !StartsWith(url, "https:")) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as a control
        // character.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// Returns whether the link was accepted, even if launching failed; refused links are counted and
// recorded too.
bool OpenUrl(std::string_view url) {
    OpenerState& state = State();
    ReapUrlLaunches();
    ++state.count;
    state.last = UrlRequest{std::string(url), IsOpenableUrl(url), false};
    if (!state.last.accepted) {
        engine::Debug::LogWarning("refused to open a link that is not market: or https:");
        return false;
    }
    if (state.mode == UrlOpenMode::Launch) {
        state.last.launched = Launch(state.launcher, state.last.url);
        if (!state.last.launched) engine::Debug::LogWarning("could not start " + state.launcher);
    }
    return true;
}

const UrlRequest& LastUrlRequest() {
    return State().last;
}
int UrlRequestCount() {
    return State().count;
}

void SetUrlOpenMode(UrlOpenMode mode) {
    State().mode = mode;
}
UrlOpenMode GetUrlOpenMode() {
    return State().mode;
}
void SetUrlLauncher(std::string program) {
    State().launcher = std::move(program);
}

void ReapUrlLaunches() {
#if !defined(__EMSCRIPTEN__)
    auto& children = State().children;
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      pid_t r = waitpid(pid, &status, WNOHANG);
                                      // Zero means still running, so the pid is kept; an error
                                      // drops it, or it would be retried forever.
                                      return r == pid || r < 0;
                                  }),
                   children.end());
#endif
}

void WaitForUrlLaunches() {
#if !defined(__EMSCRIPTEN__)
    for (pid_t pid : State().children) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    State().children.clear();
#endif
}

}  // namespace tessel

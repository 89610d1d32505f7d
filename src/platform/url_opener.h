#pragma once
// Opening web and marketplace links. Only "market:" and "https:" addresses are accepted. A
// headless run records the request and opens nothing; a desktop run hands the address to the
// desktop's opener as one argument of a spawned process, never through a shell.
#include <string>
#include <string_view>

namespace tessel {

enum class UrlOpenMode { Record, Launch };

struct UrlRequest {
    std::string url;
    bool accepted = false;
    bool launched = false;
};

// "market:" or "https:" followed by at least one character, with no spaces or control characters.
bool IsOpenableUrl(std::string_view url);

// Returns whether the address was accepted. The request is recorded either way.
bool OpenUrl(std::string_view url);
const UrlRequest& LastUrlRequest();
int UrlRequestCount();

void SetUrlOpenMode(UrlOpenMode mode);
UrlOpenMode GetUrlOpenMode();
// The program that opens links in Launch mode (default "xdg-open", looked up on PATH).
void SetUrlLauncher(std::string program);

// Collects launched openers that have exited; Wait blocks until all have.
void ReapUrlLaunches();
void WaitForUrlLaunches();

}  // namespace tessel

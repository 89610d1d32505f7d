#pragma once
// The gameplay screen as the board and the boosters see it: the modes they read (a booster armed,
// the level ending) and what they report to it (the goal to show, a win, a loss, a booster ended).
// The gameplay screen (play/ui_manager.h) implements it, so the board never includes a screen.
namespace tessel {

class BoardScreen {
public:
    // The screen that most recently woke, for the rare caller without a board.
    static inline BoardScreen* current = nullptr;

    bool isGameEnd = false;
    bool isUsingHammer = false;
    bool isUsingSwap = false;

    static constexpr const char* kSwapUnusedNotice = "Swap cancelled: use another slot";

    virtual void UpdateView(int level, int goalHexa) = 0;
    virtual void OnWin() = 0;
    virtual void OnLose() = 0;
    virtual void CancelHammer() = 0;
    virtual void CancelSwap() = 0;
    virtual void ResetSwapUI() = 0;
    // A short line in the booster hint's place, such as a swap that ended unused.
    virtual void ShowBoosterNotice(const char* text) = 0;

protected:
    ~BoardScreen() = default;
};

}  // namespace tessel

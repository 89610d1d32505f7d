#pragma once
// What the ad layer asks of the object that hosts it: the backdrop behind the banner and the count
// of closed interstitials. The shell's service object implements it and names, through `find`,
// how to reach it (which may make the object from its template).
namespace tessel {

class AdHost {
public:
    static inline AdHost* (*find)() = nullptr;
    static AdHost* Find() { return find ? find() : nullptr; }

    // The backdrop sized to `height` and shown with the banner; hidden with it.
    virtual void ShowBannerBackdrop(float height) = 0;
    virtual void HideBannerBackdrop() = 0;
    virtual void InterstitialClosed() = 0;

protected:
    ~AdHost() = default;
};

}  // namespace tessel

// The advertising service. This build has no ad network: the stand-in records the requests (so
// play scripts can check them) and shows nothing.
#pragma once

namespace fm {

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void showBanner() {
    bannerShown_ = true;
    ++banners_;
  }
  virtual void hideBanner() { bannerShown_ = false; }
  virtual void showInterstitial() { ++interstitials_; }

  bool bannerShown() const { return bannerShown_; }
  int bannerRequests() const { return banners_; }
  int interstitialRequests() const { return interstitials_; }

 private:
  bool bannerShown_ = false;
  int banners_ = 0;
  int interstitials_ = 0;
};

}  // namespace fm

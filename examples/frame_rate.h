// The frame-rate counter the demos show: frames are counted, and once the millisecond clock has
// moved on 1000 or more since the last reading, the count becomes the shown rate and restarts.
#pragma once

#include "platform/system.h"

class FrameRate {
  public:
    FrameRate() : last_(lumo::platform::MilliSecs()) {}

    // Once per frame; the rate to show.
    int Tick() {
        ++frames_;
        const int now = lumo::platform::MilliSecs();
        if (now - last_ >= 1000) {
            rate_ = frames_;
            last_ = now;
            frames_ = 0;
        }
        return rate_;
    }

  private:
    int last_;
    int frames_ = 0, rate_ = 0;
};

#pragma once
// The growing row of dots in the caption while a pass runs.
#include <string>

struct CaptionAnimation {
    explicit CaptionAnimation(std::string base) : baseText(std::move(base)) {}

    const std::string baseText;
    int tickCount = 0;
    std::string dotText;
};

class WindowServices;

// One tick: one more dot; after the ninth the base text alone, and the cycle starts over.
void onAnimationTick(CaptionAnimation& animation, WindowServices& window);

/*
 * Each tick adds one dot to the caption; on the tenth tick the caption returns to the base text
 * and counting restarts.
 */
#include "caption_animation.h"

#include "window_services.h"

void onAnimationTick(CaptionAnimation& animation, WindowServices& window) {
    ++animation.tickCount;
    animation.dotText += '.';
    window.setCaption(animation.baseText + animation.dotText);
    if (animation.tickCount > 9) {
        window.setCaption(animation.baseText);
        animation.tickCount = 0;
        animation.dotText.clear();
    }
}

/*
 * Keeps one process-wide painting switch, on until setOn changes it.
 */
#include "framework/paint/ZyPaintQueue.h"

namespace {
bool s_on = true;
} // namespace

namespace ZyPaintQueue {

bool isOn() {
    return s_on;
}

void setOn(bool on) {
    s_on = on;
}

} // namespace ZyPaintQueue

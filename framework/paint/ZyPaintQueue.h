#pragma once

/// How painting reaches the picture: queued with the frame's drawing (on, the default) or drawn
/// at once at each stroke step. The canvas switches it; the pens and their sprites read it.
/// Main thread only.
namespace ZyPaintQueue {

[[nodiscard]] bool isOn();
void setOn(bool on);

} // namespace ZyPaintQueue

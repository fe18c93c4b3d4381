// The events a plug-in window sends to its plug-in, told apart by their class.
#pragma once

namespace FB {

class PluginEvent {
 public:
  virtual ~PluginEvent() = default;
};

// Positions are in the plug-in window's coordinates.
class MouseEvent : public PluginEvent {
 public:
  MouseEvent(int x, int y) : m_x(x), m_y(y) {}
  int x() const { return m_x; }
  int y() const { return m_y; }

 private:
  int m_x;
  int m_y;
};

class MouseMoveEvent : public MouseEvent {
 public:
  using MouseEvent::MouseEvent;
};

enum class MouseButton { left, middle, right };

class MouseButtonEvent : public MouseEvent {
 public:
  MouseButtonEvent(MouseButton button, int x, int y) : MouseEvent(x, y), m_button(button) {}
  MouseButton button() const { return m_button; }

 private:
  MouseButton m_button;
};

class MouseDownEvent : public MouseButtonEvent {
 public:
  using MouseButtonEvent::MouseButtonEvent;
};

class MouseUpEvent : public MouseButtonEvent {
 public:
  using MouseButtonEvent::MouseButtonEvent;
};

// The plug-in got its window, or lost it.
class AttachedEvent : public PluginEvent {};
class DetachedEvent : public PluginEvent {};

}  // namespace FB

#pragma once

#include <string>
#include <vector>

namespace eng {

class Node;
class Touch;

/// Base of everything the dispatcher delivers. A listener may stop the event from reaching
/// the listeners after it.
class Event {
public:
    enum class Type { Touch, Keyboard, Custom };

    explicit Event(Type type) : m_type(type) {}
    virtual ~Event() = default;

    [[nodiscard]] Type getType() const { return m_type; }
    void stopPropagation() { m_stopped = true; }
    [[nodiscard]] bool isStopped() const { return m_stopped; }
    /// The node of the listener being called (scene-graph listeners), else null.
    [[nodiscard]] Node* getCurrentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Node* node) { m_currentTarget = node; }

private:
    Type m_type;
    bool m_stopped = false;
    Node* m_currentTarget = nullptr;
};

class TouchEvent final : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    TouchEvent(Phase phase, std::vector<Touch*> touches)
        : Event(Type::Touch), m_phase(phase), m_touches(std::move(touches)) {}
    [[nodiscard]] Phase getPhase() const { return m_phase; }
    [[nodiscard]] const std::vector<Touch*>& getTouches() const { return m_touches; }

private:
    Phase m_phase;
    std::vector<Touch*> m_touches;
};

enum class KeyCode { Back, Menu, Other };

class KeyEvent final : public Event {
public:
    KeyEvent(KeyCode key, bool pressed) : Event(Type::Keyboard), m_key(key), m_pressed(pressed) {}
    [[nodiscard]] KeyCode getKeyCode() const { return m_key; }
    [[nodiscard]] bool isPressed() const { return m_pressed; }

private:
    KeyCode m_key;
    bool m_pressed;
};

/// An event by name with an opaque pointer (not owned).
class CustomEvent final : public Event {
public:
    CustomEvent(std::string name, void* userData)
        : Event(Type::Custom), m_name(std::move(name)), m_userData(userData) {}
    [[nodiscard]] const std::string& getEventName() const { return m_name; }
    [[nodiscard]] void* getUserData() const { return m_userData; }

private:
    std::string m_name;
    void* m_userData;
};

} // namespace eng

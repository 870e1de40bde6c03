#pragma once

#include "platform/NativeEntry.h"
#include "platform/PlatformSide.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace plat {

/// A platform side for tests: it keeps every request in order and answers from tables.
///
/// Questions (`cpp_action_retstring`) get the text set with `setAnswer` for their action ("" when
/// none). A callback request whose action has an answer set with `setCallbackAnswer` is answered
/// on the next `update` through the callback entry point, as a real platform side would; other
/// callback requests stay unanswered until the test calls `deliver`.
class RecordingPlatform final : public PlatformSide {
public:
    void cpp_actionvoid(int action, const std::string& text) override;
    void cpp_actionvoid_callback(int action, int requestId, const std::string& text) override;
    [[nodiscard]] std::string cpp_action_retstring(int action, const std::string& text) override;
    void update() override;

    void setAnswer(int action, std::string text);
    void setCallbackAnswer(int action, PlatformCallback answer);
    void clearAnswers();

    /// Queues a callback for the next `update`, as if the platform side had answered.
    void deliver(PlatformCallback callback);

    [[nodiscard]] const std::vector<PlatformCall>& getCalls() const { return m_calls; }
    [[nodiscard]] std::vector<PlatformCall> getCalls(int action) const;
    [[nodiscard]] int countCalls(int action) const;
    /// The most recent request for `action`, or null.
    [[nodiscard]] const PlatformCall* lastCall(int action) const;
    [[nodiscard]] size_t getPendingCallbackCount() const { return m_pending.size(); }
    void clearCalls() { m_calls.clear(); }

private:
    std::vector<PlatformCall> m_calls;
    std::map<int, std::string> m_answers;
    std::map<int, PlatformCallback> m_callbackAnswers;
    std::deque<PlatformCallback> m_pending;
};

} // namespace plat

/*
 * Logs each request in arrival order and answers from tables keyed by action. Callback answers
 * pass through a pending queue: a request or deliver fills it, and update empties it through the
 * callback entry point. Nothing is therefore answered inside the request itself.
 */
#include "platform/RecordingPlatform.h"

#include <utility>

namespace plat {

void RecordingPlatform::cpp_actionvoid(int action, const std::string& text) {
    m_calls.push_back({PlatformCall::Kind::Void, action, -1, text});
}

void RecordingPlatform::cpp_actionvoid_callback(int action, int requestId, const std::string& text) {
    m_calls.push_back({PlatformCall::Kind::Callback, action, requestId, text});
    // The answer is copied into the queue now, so changing the table later affects only later
    // requests. The request id is logged but plays no part in the answer.
    if (auto it = m_callbackAnswers.find(action); it != m_callbackAnswers.end())
        m_pending.push_back(it->second);
}

std::string RecordingPlatform::cpp_action_retstring(int action, const std::string& text) {
    m_calls.push_back({PlatformCall::Kind::RetString, action, -1, text});
    auto it = m_answers.find(action);
    return it == m_answers.end() ? std::string() : it->second;
}

void RecordingPlatform::update() {
    // Only what was due when the frame began: answers queued by a callback wait a frame.
    std::deque<PlatformCallback> due = std::exchange(m_pending, {});
    // The loop walks a local queue, so a callback may add to m_pending without disturbing the
    // iteration.
    for (const auto& c : due)
        Java_zy_utils_ZyUtils_cppcallback(c.value, c.text, c.type);
}

void RecordingPlatform::setAnswer(int action, std::string text) {
    m_answers[action] = std::move(text);
}

void RecordingPlatform::setCallbackAnswer(int action, PlatformCallback answer) {
    m_callbackAnswers[action] = std::move(answer);
}

// Answers already pending are kept and still go out on the next update.
void RecordingPlatform::clearAnswers() {
    m_answers.clear();
    m_callbackAnswers.clear();
}

void RecordingPlatform::deliver(PlatformCallback callback) {
    m_pending.push_back(std::move(callback));
}

std::vector<PlatformCall> RecordingPlatform::getCalls(int action) const {
    std::vector<PlatformCall> out;
    for (const auto& c : m_calls) {
        if (c.action == action) out.push_back(c);
    }
    return out;
}

int RecordingPlatform::countCalls(int action) const {
    int n = 0;
    for (const auto& c : m_calls)
        n += c.action == action ? 1 : 0;
    return n;
}

// The pointer refers into m_calls, so the next recorded request or clearCalls can invalidate it.
const PlatformCall* RecordingPlatform::lastCall(int action) const {
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        if (it->action == action) return &*it;
    }
    return nullptr;
}

} // namespace plat

#pragma once

#include "engine/math/Vec2.h"
#include "framework/nodes/ZyLayer.h"

#include <string>

namespace eng {
class Label;
class Node;
class ProgressBar;
} // namespace eng
class ZyLayerJson;

/// The love meter: the couple's love level (its grade, from 1) and the progress within the grade
/// (its rate), both kept in the settings store ("loveGrade", "loveRate") so the meter of the next
/// phase goes on where the last one stopped.
///
/// A phase rewards the player with `closeTo(amount, from)`: a small heart flies from `from` into
/// the meter and, on arrival, the rate grows. Two bars fill towards each other, the girl riding
/// the left one and the boy the right one, so the two pictures meet as the grade fills. Reaching
/// the grade's limit raises the grade by one (the excess carries over), grants the grade's gift
/// when it has one and shows the level-up dialog. Hearts still flying when the phase is left are
/// lost with it. Main thread only.
class MLove : public ZyLayer {
public:
    static constexpr const char* kGradeKey = "loveGrade";
    static constexpr const char* kRateKey = "loveRate";
    static constexpr const char* kLevelUpLayoutFile = "game/json/04_map003.json";
    static constexpr const char* kHeartFile = "game/11_ui/map/heart001.png";
    static constexpr const char* kTipsFile = "game/11_ui/map/levelTips.png";
    static constexpr int kTagHeartJiggle = 3;
    static constexpr int kTagRefresh = 4;
    static constexpr int kFlyingHeartZOrder = 1000;
    static constexpr float kHeartSpeed = 1500.f; ///< points per second
    static constexpr float kRefreshSeconds = 0.5f;
    static constexpr float kLevelUpRefreshDelay = 3.5f;
    static constexpr int64_t kTipsIntervalMs = 3000;

    /// The meter over `layout` (not owned; it must stay in the tree as long as the meter). Null
    /// when `layout` is null.
    [[nodiscard]] static MLove* create(ZyLayerJson* layout);
    bool init(ZyLayerJson* layout);

    /// Flies a heart worth `amount` from `from` (in the meter's parent space) into the meter.
    void closeTo(int amount, const eng::Vec2& from);
    /// Redraws the bars and their riders from the rate and the grade.
    void refreshProgress(bool animated);
    /// The rate needed to leave `grade`.
    [[nodiscard]] static int getGradeLimit(int grade);
    /// Grants the gift of `grade` when it has one.
    static void checkNewGift(int grade);
    /// The level-up dialog for `grade`, in the running scene.
    void levelUp(int grade);
    /// The level hint, at most once every 3 s.
    void showTips();

    [[nodiscard]] int getGrade() const { return m_grade; }
    [[nodiscard]] int getRate() const { return m_rate; }
    /// The percentage the bars show (or move to) now.
    [[nodiscard]] float getPercent() const;
    [[nodiscard]] ZyLayerJson* getLayout() const { return m_layout; }
    [[nodiscard]] eng::ProgressBar* getLeftBar() const { return m_leftBar; }
    [[nodiscard]] eng::ProgressBar* getRightBar() const { return m_rightBar; }
    [[nodiscard]] eng::Node* getGirl() const { return m_girl; }
    [[nodiscard]] eng::Node* getBoy() const { return m_boy; }
    [[nodiscard]] eng::Node* getHeart() const { return m_heart; }
    [[nodiscard]] eng::Label* getGradeLabel() const { return m_gradeLabel; }
    /// Number of hearts on their way.
    [[nodiscard]] int getFlyingHearts() const { return m_flying; }

private:
    void arrive(int amount);
    void showGrade();
    /// Where a rider stands at `percent` on `bar`, in the rider's parent space (its y kept).
    [[nodiscard]] eng::Vec2 riderPosition(eng::ProgressBar* bar, eng::Node* rider, float x) const;

    ZyLayerJson* m_layout = nullptr;        // not owned
    eng::ProgressBar* m_leftBar = nullptr;  // in the layout
    eng::ProgressBar* m_rightBar = nullptr; // in the layout
    eng::Node* m_girl = nullptr;            // in the layout
    eng::Node* m_boy = nullptr;             // in the layout
    eng::Label* m_gradeLabel = nullptr;     // in the layout
    eng::Node* m_heart = nullptr;           // in the layout
    int m_grade = 1;
    int m_rate = 0;
    int m_flying = 0;
};

#pragma once

#include "engine/scene/Layer.h"

#include <functional>
#include <string>

class NxModalDialog;
class ZyLayerJson1x;

/// Which question the survey asks.
enum NxSurveyType : int {
    NxSurveyTypeGender = 0,   ///< girl or boy ("playerSurvey/gender/gender.json")
    NxSurveyTypeAgePink = 1,  ///< an age on a pink ten-key pad ("playerSurvey/age_pink/age_pink.json")
    NxSurveyTypeAgeGreen = 2, ///< the same pad in green ("playerSurvey/age_green/age_green.json")
};

/// Asks the player once for a gender or an age, reports the answer to the platform side
/// (analytics, "gender,girl" or "age,12"), remembers in the settings store that the question was
/// answered ("playerSurveyGender", "playerSurveyAge") and calls the caller back when the dialog
/// closes. An age is one or two digits and must be above 0. Main thread only.
class NxPlayerSurvey : public eng::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kGenderKey = "playerSurveyGender";
    static constexpr const char* kAgeKey = "playerSurveyAge";
    static constexpr int kActionAnalytics = 43;
    static constexpr const char* kAgeMessage = "Please enter your Age.";
    static constexpr int kMaxAgeDigits = 2;

    /// When the question was answered already, `callback` runs at once and nothing shows.
    static void showGenderDialog(Callback callback, eng::Node* parent = nullptr, int zOrder = 0);
    static void showAgeDialogPink(Callback callback, eng::Node* parent = nullptr, int zOrder = 0);
    static void showAgeDialogGreen(Callback callback, eng::Node* parent = nullptr, int zOrder = 0);
    /// Shows the question of `type` in `parent` (the running scene when null); null (logged) for
    /// an unknown type, a layout that cannot be read or no scene.
    static NxPlayerSurvey* showDialog(int type, Callback callback, eng::Node* parent = nullptr,
                                      int zOrder = 0);
    /// The layout file of a type, or "".
    [[nodiscard]] static std::string getLayoutFile(int type);

    [[nodiscard]] int getSurveyType() const { return m_type; }
    [[nodiscard]] ZyLayerJson1x* getLayout() const { return m_layout; }
    [[nodiscard]] NxModalDialog* getDialog() const { return m_dialog; }
    /// The age typed so far.
    [[nodiscard]] const std::string& getAgeText() const { return m_ageText; }

    bool init(int type, Callback callback);

private:
    void onGender(const char* answer);
    void onDigit(int digit);
    void onCancel();
    void onOk();
    void showAge();
    void finish();

    int m_type = NxSurveyTypeGender;
    ZyLayerJson1x* m_layout = nullptr; // the dialog's content
    NxModalDialog* m_dialog = nullptr; // a child
    Callback m_callback;
    std::string m_ageText;
    bool m_finished = false;
};

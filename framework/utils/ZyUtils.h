#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {
class Image;
class Node;
class ParticleSystem;
class RenderTexture;
class Texture;
} // namespace eng

/// How `design2RuntimeX/Y` apply the view-port origin: not at all, twice, or once (any other
/// value).
enum ZyAlignment : int {
    kZyAlignmentNoOrigin = 1,
    kZyAlignmentDoubleOrigin = 2,
    kZyAlignmentOrigin = 0,
};

/// The framework's small static tools: the wall clock, random numbers, the per-key click gate,
/// delayed calls, text, file-name, file, angle and node-tree helpers and design-unit conversion.
///
/// Everything runs on the main thread; the process-wide tables are not locked. Diagnostics go to
/// the log at debug level under the tag "ZyUtils" as "function: message".
class ZyUtils final {
public:
    ZyUtils() = delete;

    // Time, chance and rate limits -----------------------------------------------------------
    /// Wall-clock milliseconds of the installed engine clock (virtual in tests).
    [[nodiscard]] static int64_t millisecond();
    /// Seeds the 48-bit generator with the current time in seconds.
    static void randomize();
    /// 0 when `n` is 0, else `lrand48()` modulo `n`.
    [[nodiscard]] static int randomInt(int n);
    /// True at most once per `intervalMs` for one key; a refused call leaves the recorded time.
    [[nodiscard]] static bool canClick(const std::string& key, int64_t intervalMs);
    /// Runs `fn(dt)` once after `delay` seconds, on the shared timer (survives scene changes).
    static void delayExecute(float delay, std::function<void(float)> fn);

    static std::map<std::string, int64_t> s_canClickLastTimeMap;

    // Screen capture mode, read by clipped layers while a node tree is drawn into a picture -----
    /// True while a capture draws; the other two keep their values after it ends.
    static bool s_captureInProgress;
    /// The capture is at frame-buffer resolution rather than one pixel per design unit.
    static bool s_captureAtFrameSize;
    /// Where the captured node was placed for the capture (design units, or pixels at frame size).
    static eng::Vec2 s_captureOffset;

    // Text -----------------------------------------------------------------------------------
    /// Appends `n`, printed with width `width` (zero-padded for 1..9, unpadded for 0, space-padded
    /// for 10 and more).
    static void stringAddInt(std::string& text, int n, int width);
    [[nodiscard]] static std::string stringAddInt(const char* text, int n, int width);
    /// Replaces the first occurrence; returns whether there was one.
    static bool replace(std::string& text, const std::string& from, const std::string& to);
    [[nodiscard]] static std::string replace(const char* text, const char* from, const char* to);
    /// Replaces every occurrence (`to` must not contain `from`; if it does, each occurrence is
    /// replaced once instead of looping forever).
    static void replaceAll(std::string& text, const std::string& from, const std::string& to);
    /// Appends the pieces between runs of delimiter characters to `out` (not cleared first).
    static void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);
    [[nodiscard]] static bool startWith(const std::string& text, const std::string& prefix);
    [[nodiscard]] static bool startWith(const char* text, const char* prefix);
    [[nodiscard]] static bool endWith(const std::string& text, const std::string& suffix);
    [[nodiscard]] static bool endWith(const char* text, const char* suffix);
    [[nodiscard]] static bool equals(const std::string& text, const std::string& other);
    [[nodiscard]] static bool equals(const char* text, const char* other);
    /// "{x,y}" into x and y; a text without "," leaves them unchanged.
    static void parsePositionString(const std::string& text, float& x, float& y);
    static void parsePositionCString(const char* text, float& x, float& y);
    /// Appends the integers of a comma-separated list to `out` (not cleared first).
    static void parseIntString(const std::string& text, std::vector<int>& out);

    // File names and files -------------------------------------------------------------------
    /// prefix + n zero-padded to `width` + extension (".png" when null).
    [[nodiscard]] static std::string createFileName(const char* prefix, int n, int width,
                                                    const char* extension = nullptr);
    /// Cuts the last occurrence of `suffix` up to the last "." (see the .cpp for the exact rule).
    [[nodiscard]] static std::string removeFileSuffix(const std::string& name, const std::string& suffix);
    /// `removeFileSuffix`, then suffix + extra before the last "."; never doubles the suffix.
    [[nodiscard]] static std::string addFileSuffix(const std::string& name, const std::string& suffix,
                                                   const std::string& extra);
    [[nodiscard]] static std::string addFileSuffix(const std::string& name, const std::string& suffix,
                                                   int extra);
    /// Up to and including the last "/", or "".
    [[nodiscard]] static std::string getFilePath(const std::string& path);
    /// After the last "/", or the whole path.
    [[nodiscard]] static std::string getFileName(const std::string& path);
    /// Replaces `to` with the bytes of `from`. Failures are logged, not reported.
    static void copyFile(const std::string& from, const std::string& to);
    /// Local time as 14 digits, "%Y%m%d%H%M%S".
    [[nodiscard]] static std::string getSystemYMDHMS();

    // Angles ---------------------------------------------------------------------------------
    [[nodiscard]] static float radianToDegree(float radians);
    /// atan(dy / dx) of a − b; π/2 when dx is 0 (and dy is not); 0 when dy is 0.
    [[nodiscard]] static float twoPointRadian(const eng::Vec2& a, const eng::Vec2& b);
    /// The direction from b to a in [0, 2π); two equal points give π.
    [[nodiscard]] static float twoPointRadianNormal(const eng::Vec2& a, const eng::Vec2& b);
    /// The unsigned smallest difference of two angles in [0, 360), in [0, 180].
    [[nodiscard]] static float subDegree(float a, float b);

    // Node tree ------------------------------------------------------------------------------
    [[nodiscard]] static bool isVisibleInParent(eng::Node* node);
    /// Breadth of one level first, then below each child; never the node itself.
    [[nodiscard]] static eng::Node* findChildByTag(eng::Node* node, int tag);
    [[nodiscard]] static eng::Node* findChildByNameStartWith(eng::Node* node, const std::string& prefix);
    [[nodiscard]] static eng::Vec2 getNodeToWorldScale(eng::Node* node);
    /// Degrees: the x rotations of the node and its ancestors summed.
    [[nodiscard]] static float getNodeToWorldRotation(eng::Node* node);
    [[nodiscard]] static eng::Vec2 getNodeToWorldRotationXY(eng::Node* node);
    /// A particle effect from a .plist file added to `parent` (named after the file). Null with a
    /// log line when the file cannot be read or `parent` is null.
    static eng::ParticleSystem* playParticle(const std::string& file, eng::Node* parent, int zOrder,
                                             bool autoRemove, bool atCentre, const eng::Vec2& position = {},
                                             float scale = 1.f, float rotation = 0.f);
    /// Frees every point and empties the list; the release form also frees the list.
    static void clearCcpArray(std::vector<eng::Vec2*>* list);
    static void releaseCcpArray(std::vector<eng::Vec2*>* list);

    // Design units and screen pixels ---------------------------------------------------------
    [[nodiscard]] static float design2RuntimeX(float v, int alignment = kZyAlignmentOrigin);
    [[nodiscard]] static float design2RuntimeY(float v, int alignment = kZyAlignmentOrigin);
    [[nodiscard]] static float design2RuntimeW(float v);
    [[nodiscard]] static float design2RuntimeH(float v);
    [[nodiscard]] static float runtime2DesignW(float v);
    [[nodiscard]] static float runtime2DesignH(float v);

    // Sound effects, background music, mute switches and volume fades (ZyUtils_sound.cpp) -----
    /// Registers `path` under `key` and preloads it, when the file exists; otherwise logs it. The
    /// same key may be added twice: lookups find the first.
    static void addEffect(const std::string& key, const std::string& path);
    /// `addEffect` under the file's effect key.
    static void addEffect(const std::string& path);
    /// `addEffect(path)` unless its effect key is registered already.
    static void addEffectOnce(const std::string& path);
    /// The registry position of `key`, or -1.
    [[nodiscard]] static int getEffectIndexByKey(const std::string& key);
    /// The registered file of `key`, or "".
    [[nodiscard]] static std::string getEffectFileNameByKey(const std::string& key);
    /// The file name without folders and without its last extension ("sound/a.mp3" gives "a").
    [[nodiscard]] static std::string getEffectKeyByFileName(const std::string& path);
    /// Number of registered effects.
    [[nodiscard]] static int getEffectCount();

    /// Plays a registered effect and returns its sound id (-1 for an unknown key or index). The
    /// plain forms honour the effect mute switch; the force forms play at the current factor.
    static int playEffect(const std::string& key, bool loop = false, float volume = 1.f);
    static int playEffectForce(const std::string& key, bool loop = false, float volume = 1.f);
    static int playEffectByIndex(int index, bool loop = false, float volume = 1.f);
    static int playEffectForceByIndex(int index, bool loop = false, float volume = 1.f);

    static void stopEffect(int id);
    static void pauseEffect(int id);
    static void resumeEffect(int id);
    /// Every sound except the background music.
    static void stopAllEffect();
    static void pauseAllEffect();
    static void resumeAllEffect();
    /// Stops every sound except `ids` and the background music.
    static void stopAllEffectExcept(const std::vector<int>& ids);
    /// The list form for ids given one by one and ended by a 0; the first id is always kept.
    template <typename... More> static void stopAllEffectExcept(int first, More... more) {
        std::vector<int> ids{first};
        bool ended = false;
        auto take = [&](int id) {
            ended = ended || id == 0;
            if (!ended) ids.push_back(id);
        };
        (take(static_cast<int>(more)), ...);
        stopAllEffectExcept(ids);
    }
    /// Told of every effect that starts, muted ones too (they play silently): the registered file
    /// and the sound id. One listener for the process; an empty one removes it.
    using EffectStartedListener = std::function<void(const std::string& file, int soundId)>;
    static void setEffectStartedListener(EffectStartedListener listener);
    [[nodiscard]] static bool isEffectPlaying(int id);
    [[nodiscard]] static bool isEffectPaused(int id);
    [[nodiscard]] static bool isEffectPlayingOrPaused(int id);

    /// Drops `path` from the audio cache (the registry keeps its entry).
    static void releaseEffect(const std::string& path);
    static void releaseEffectByKey(const std::string& key);
    /// Drops every registered file not among `paths` from the cache and from the registry.
    static void clearAllEffectExcept(const std::vector<std::string>& paths);
    /// The list form for paths given one by one and ended by a null; a null first path keeps
    /// nothing.
    template <typename... More> static void clearAllEffectExcept(const char* first, More... more) {
        std::vector<std::string> paths;
        bool ended = false;
        auto take = [&](const char* path) {
            ended = ended || path == nullptr;
            if (!ended) paths.emplace_back(path);
        };
        take(first);
        (take(more), ...);
        clearAllEffectExcept(paths);
    }
    static void clearEffect();
    static void clearAllEffect();

    /// Pauses / resumes every sound, music included (the app leaving and re-entering the
    /// foreground).
    static void pauseSound3x();
    static void resumeSound();

    /// Plays `path` looping as the one music track and returns its id; the same file while it
    /// plays (or is paused) keeps going and gives the same id.
    static int playBackgroundMusic(const std::string& path, float volume = 1.f);
    static void stopBackgroundMusic();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    /// Stored, and applied at once unless the music is muted.
    static void setBackgroundMusicVolume(float volume);
    [[nodiscard]] static float getBackgroundMusicVolume();
    /// -1 when no music was started or it was stopped.
    [[nodiscard]] static int getBackgroundMusicId();
    [[nodiscard]] static const std::string& getBackgroundMusicFile();

    /// The mute switches, read from the settings store ("isBGMusicMute", "isEffectMute") on first
    /// use and cached; setting one persists it at once.
    [[nodiscard]] static bool getIsBGMusicMute();
    [[nodiscard]] static bool getIsEffectMute();
    static void setIsBGMusicMute(bool mute);
    static void setIsEffectMute(bool mute);
    /// Forgets the cached switches so the next read comes from the settings store again (after
    /// the store moved to another file).
    static void reloadMuteSwitches();

    /// Moves the volume of sound `id` to `target` over `duration` seconds, starting after `delay`
    /// seconds, then stops it when `stopAtEnd` and calls `done`. Returns the fade's timer name
    /// ("_effectTimer" + running number), for `breakEffectVolumeFade`.
    static std::string setEffectVolumeFadeTo(int id, float duration, float target, float delay = 0.f,
                                             bool stopAtEnd = false, std::function<void()> done = nullptr);
    /// A fade to 0 that stops the sound at the end.
    static std::string stopEffectFadeOut(int id, float duration, float delay = 0.f,
                                         std::function<void()> done = nullptr);
    /// Ends a fade where it is; the volume stays as it was last set.
    static void breakEffectVolumeFade(const std::string& timerName);

    // Platform actions and the last screenshot (ZyUtils_platform.cpp, ZyUtils_capture.cpp) --------
    /// The answer to a request sent with `callaction_void_callback`: the callback's value and text.
    using ActionCallback = std::function<void(int value, const std::string& text)>;

    /// The three calls of the platform side; a null text is sent as "". Without a platform side
    /// nothing is sent and questions answer "".
    static void callaction_void(int action, const char* text);
    static void callaction_void(int action, const std::string& text);
    /// Replaces the pending callback (also with an empty one) and remembers `action` as its type.
    static void callaction_void_callback(int action, int requestId, const char* text,
                                         ActionCallback callback);
    static void callaction_void_callback(int action, int requestId, const std::string& text,
                                         ActionCallback callback);
    [[nodiscard]] static std::string callaction_retstr(int action, const char* text);
    [[nodiscard]] static std::string callaction_retstr(int action, const std::string& text);
    static void clearActionCallback();
    [[nodiscard]] static bool hasActionCallback();
    /// The action of the last `callaction_void_callback` (0 before the first).
    [[nodiscard]] static int getLastActionCallbackType();
    /// The value and text of the last callback that reached the pending-callback path.
    [[nodiscard]] static int getLastCallbackValue();
    [[nodiscard]] static const std::string& getLastCallbackText();

    /// Makes the platform side's two entry points reach `onPlatformCallback` and
    /// `onPlatformRetString`, and handles the callbacks that arrived before. Idempotent.
    static void installPlatformEntryPoints();
    /// The callback entry point: memory warnings, custom events, quit, more-games events and
    /// volume changes are handled at once; any other answer goes to the pending callback on the
    /// next frame. The custom events it dispatches ("name,value" texts of type 56 and
    /// "nxMoreGameEvent") carry their text as a `std::string*`, valid during the dispatch. Main
    /// thread only.
    static void onPlatformCallback(int value, const std::string& text, int type);
    /// The return-string entry point: always "".
    [[nodiscard]] static std::string onPlatformRetString(int code);

    static void openURL(const std::string& url);
    /// Action 2: the four fields joined by "|".
    static void sendEmail(const std::string& recipient, const std::string& subject, const std::string& body,
                          const std::string& attachmentPath);
    static void sharePhoto(const std::string& path, const std::string& text, const std::string& title);
    static void facebookUploadPhoto(const std::string& path, const std::string& text,
                                    const std::string& title);
    static void showMessageYesNo(const std::string& text, int requestId, ActionCallback callback);
    static void showMessageYesNo(const std::string& title, const std::string& message, int requestId,
                                 ActionCallback callback);
    static void showMessage(const std::string& message);
    static void showMessage(const std::string& title, const std::string& message);
    /// The position and size go to the platform side as given (`alignment` is not applied).
    static void showMoreGameButton(int x, int y, int width, int height, const std::string& appId,
                                   const std::string& link, int alignment, char type);
    static void hideMoreGameButton();
    static void updateMoreGameData(const std::string& data, bool flag, const std::string& appId);
    /// `a` may be null (sent as "").
    static void checkRatingOnStartup(const char* a, const std::string& b, const std::string& storeLink,
                                     bool flag);
    static void promptForRating(const char* a, const std::string& b, const std::string& storeLink, bool flag);
    static void showMoreGameDialog(const std::string& appId, const std::string& link);
    /// Action 43: the event, then ",arg" for each argument.
    static void umengEvent(const std::string& event, const std::vector<std::string>& args = {});
    static void showForParentDialog(const std::string& text, const std::string& link);
    static void setMoreGameEventCallbackEnabled();
    [[nodiscard]] static bool isMoreGameEnabled();
    [[nodiscard]] static bool isNetworkAvailable();
    [[nodiscard]] static std::string getAppVersion();
    /// Asked once per process, then cached.
    [[nodiscard]] static std::string getDeviceType();
    [[nodiscard]] static bool isSmallScreen();
    /// Asked once per process, then cached.
    [[nodiscard]] static std::string getPlatformStoreName();

    // Ads: position and sizes in design units, converted to screen pixels for the platform side.
    static void setAdsDisabled(bool disabled);
    [[nodiscard]] static bool isAdsDisabled();
    static void showAds(const std::string& adUnitId, char type, float x, float y, float width, float height,
                        int alignment, const eng::Size& offset);
    static void hideAds();
    [[nodiscard]] static bool isAdsReallyVisible();
    /// The banner's size for `type` in design units; (0, 0) when the answer is not "w,h".
    [[nodiscard]] static eng::Size getAdsSize(char type);
    /// The y of the last `showAds` (−1 before the first).
    [[nodiscard]] static int getAdsLastY();
    /// Counts a chance for an interstitial; shows one every `every` chances or when forced.
    static void showChartboost(int every, bool force, bool force2, int location);
    static void showChartboostOnAppResume(bool force, bool force2, int every);
    /// The play button's interstitial: never on the very first play after installation, at most
    /// once per run, refused (false) within 3 s of the last press.
    static bool showChartboostOnPlayButton(bool force, bool force2, bool force3, int every);
    /// Forgets the cached answers, counters, flags and the pending callback (a new process, for
    /// tests); `installPlatformEntryPoints` installs again afterwards.
    static void resetPlatformState();

    /// The platform's folder for temporary files, ending with "/".
    [[nodiscard]] static std::string getTemporaryFolderPath();
    /// Draws `node` (its own transform only, from its origin) into a new picture that becomes the
    /// last screenshot. `rect` in design units selects the part; an empty one means the visible
    /// area. At frame size the picture has one pixel per frame-buffer pixel, else one per design
    /// unit. Returns the picture's texture (cached under "_K_ZY_SC"), null on failure.
    static eng::Texture* captureScreen(eng::Node* node, const eng::Rect& rect, bool atFrameSize);
    static eng::Texture* captureScreen(eng::Node* node, bool atFrameSize);
    static eng::Texture* captureScreenFromRender(eng::RenderTexture* renderTexture);
    /// Remembers `path` as the last screenshot even when it cannot be loaded (null then).
    static eng::Texture* captureScreenFromFile(const std::string& path);
    [[nodiscard]] static eng::Texture* getLastScreenShotTexture();
    [[nodiscard]] static eng::Image* getLastScreenShotImage();
    /// The file the last screenshot came from, or "".
    [[nodiscard]] static const std::string& getLastScreenShotPath();
    static void releaseLastScreenShot();
    /// Writes the last screenshot to `path` (format by extension; JPEG without alpha). False when
    /// nothing is held or the file could not be written.
    static bool saveLastScreenShot(const std::string& path, bool asJpeg, bool unblendAlpha);
    /// Into the temporary folder as "screenshot.jpg"/".png"; the path, or "" when nothing was saved.
    static std::string saveLastScreenShot(bool asJpeg, bool unblendAlpha);
    /// Into the album's folder under a time-stamped name, then made visible in the device album;
    /// the saved path, or "" when nothing was saved (and nothing is announced).
    static std::string saveLastScreenShotToSystemAlbum(const std::string& albumName, bool asJpeg,
                                                       bool unblendAlpha);
    /// The texture cache key of a held screenshot image.
    static constexpr const char* kLastScreenShotKey = "_K_ZY_SC";
};

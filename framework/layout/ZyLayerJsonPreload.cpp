/*
 * Finds the pictures, skeletons and nested layouts that a layout file names and loads them ahead
 * of use. A request is queued from the main thread, a worker reads the file into an info object,
 * and the scheduled check on the main thread picks that up and has the texture cache load its
 * pictures. If there are skeletons, the info goes back to the workers for a second pass, and then
 * the check reports completion. Requests and results each have their own mutex, and the
 * picture-loading state belongs to the check, which handles one info at a time.
 */
#include "framework/layout/ZyLayerJsonPreload.h"

#include "engine/base/BackgroundWork.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Scheduler.h"
#include "engine/io/Files.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyJsonDocument.h"
#include "framework/layout/ZyJsonValues.h"
#include "framework/layout/ZyLayerJson2x.h"

#include <simdjson.h>

#include <sstream>

using namespace zyjson;

namespace {

constexpr const char* kTag = "ZyUtils";
// Together with the instance pointer this key identifies the scheduled check, so scheduling,
// testing and unscheduling must all use it.
constexpr const char* kCheckKey = "ZyLayerJsonPreload::check";
// With two workers, results can arrive in a different order from the requests.
constexpr int kWorkerCount = 2;

// Replaces the last occurrence of `from`, which need not be at the end, and keeps what follows it:
// "ui/hero.json" becomes "ui/hero.atlas". Returns an empty string when there is no match, which
// the callers treat as having no file.
std::string replaceSuffix(const std::string& path, std::string_view from, std::string_view to) {
    const size_t at = path.rfind(from);
    if (at == std::string::npos) return {};
    return path.substr(0, at) + std::string(to) + path.substr(at + from.size());
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/main.json" gives
// "ui/", and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Files that do not exist are left out here, so callers may pass guessed or empty paths. The set
// makes a picture used by many nodes load once.
void addPicture(const std::string& path, PreloadJsonResourceInfo& info) {
    if (!path.empty() && eng::Files::getInstance().isFileExist(path)) info.pictures.insert(path);
}

// Also gathers the atlas pages as pictures, so the main thread has them loaded before a worker
// builds the skeleton data. A skeleton named twice is kept once, with the atlas given last.
void addSkeleton(const std::string& skeletonFile, const std::string& atlasFile,
                 PreloadJsonResourceInfo& info) {
    if (skeletonFile.empty() || atlasFile.empty()) return;
    ZyLayerJsonPreload::collectAtlasPictures(atlasFile, info.pictures);
    info.skeletons[skeletonFile] = atlasFile;
}

// Version 2 ---------------------------------------------------------------------------------------

void collectNode2x(const element& node, PreloadJsonResourceInfo& info, int depth) {
    // The root has depth 0, so nodes down to depth 256 are read and deeper ones are dropped, which
    // bounds the recursion on the worker's stack.
    if (!node.is_object() || depth > 256) return;
    const JsonNodeType kind = ZyLayerJson2x::kindOfCtype(getString(node, "ctype"));
    // Such objects show no picture or skeleton of their own, so nothing is collected for them; the
    // return leaves out their children as well.
    if ((kind == JsonNodeType::Sprite || kind == JsonNodeType::Skeleton) &&
        (getBool(node, "EditorOnly", false) || getBool(node, "LayoutOnly", false))) {
        return;
    }
    switch (kind) {
    case JsonNodeType::Layer:
    case JsonNodeType::Sprite:
    case JsonNodeType::ImageView:
        addPicture(getPath(node, "FileData"), info);
        break;
    case JsonNodeType::Button:
        addPicture(getPath(node, "NormalFileData"), info);
        addPicture(getPath(node, "PressedFileData"), info);
        addPicture(getPath(node, "DisabledFileData"), info);
        break;
    case JsonNodeType::Skeleton: {
        const std::string skeleton = getPath(node, "JsonFile");
        // Uses the same naming as the skeleton reader of the layout. A file without ".json" gives
        // an empty atlas name, and addSkeleton then ignores it.
        addSkeleton(skeleton, replaceSuffix(skeleton, ".json", ".atlas"), info);
        break;
    }
    case JsonNodeType::BMFontText:
        // The font's picture is taken to have the font's own name, so "num.fnt" looks for
        // "num.png".
        addPicture(replaceSuffix(getPath(node, "LabelBMFontFile_CNB"), ".fnt", ".png"), info);
        break;
    case JsonNodeType::NestedLayout: {
        const std::string nested = getPath(node, "FileData");
        // Recorded only, not opened: checkFrame later queues each nested layout as a request of
        // its own.
        if (!nested.empty()) info.nestedLayouts.insert(nested);
        break;
    }
    default:
        break;
    }
    array children;
    // Runs for every kind that reaches this point, so pictures below a plain container are found
    // too.
    if (getArray(node, "Children", children)) {
        for (element child : children)
            collectNode2x(child, info, depth + 1);
    }
}

void collect2x(const element& root, PreloadJsonResourceInfo& info) {
    element outer, content, objectData;
    // The node tree and the animation both sit below two nested "Content" objects; a file without
    // them yields nothing.
    if (!find(root, "Content", outer) || !find(outer, "Content", content)) return;
    if (find(content, "ObjectData", objectData)) collectNode2x(objectData, info, 0);
    element animation;
    array timelines;
    if (!find(content, "Animation", animation) || !getArray(animation, "Timelines", timelines)) return;
    for (element timeline : timelines) {
        // Timelines that swap pictures name files that may appear in no node, so their frames are
        // searched as well.
        if (getString(timeline, "Property") != "FileData") continue;
        array frames;
        if (!getArray(timeline, "Frames", frames)) continue;
        for (element frame : frames)
            addPicture(getPath(frame, "TextureFile"), info);
    }
}

// Version 1 ---------------------------------------------------------------------------------------

std::string path1x(const element& options, std::string_view key) {
    element o;
    if (!find(options, key, o)) return {};
    return getString(o, "path");
}

void collectSkeleton1x(const element& options, PreloadJsonResourceInfo& info) {
    const std::string custom = getString(options, "customProperty");
    if (custom.empty()) return;
    simdjson::dom::parser parser;
    element property;
    // The custom property is a string that itself holds JSON, so it needs a second parse. Text
    // that does not parse means no skeleton is collected.
    if (parser.parse(simdjson::padded_string(custom)).get(property) != simdjson::SUCCESS) return;
    addSkeleton(getString(property, "JsonFile"), getString(property, "AtlasFile"), info);
}

// `skeletonsOnly` is set when the file lists its own texture sheets. The widgets' pictures are
// then passed over, but the whole tree is still walked, because skeletons are named only in the
// widgets.
void collectWidget1x(const element& widget, PreloadJsonResourceInfo& info, bool skeletonsOnly, int depth) {
    if (!widget.is_object() || depth > 256) return;
    const std::string classname = getString(widget, "classname");
    element options;
    if (find(widget, "options", options)) {
        if (classname == "NxSpineView") {
            collectSkeleton1x(options, info);
        } else if (!skeletonsOnly) {
            if (classname == "LabelBMFont") {
                addPicture(replaceSuffix(path1x(options, "fileNameData"), ".fnt", ".png"), info);
            } else {
                addPicture(path1x(options, "fileNameData"), info);
            }
            addPicture(path1x(options, "normalData"), info);
            addPicture(path1x(options, "pressedData"), info);
            addPicture(path1x(options, "disabledData"), info);
        }
    }
    array children;
    if (getArray(widget, "children", children)) {
        for (element child : children)
            collectWidget1x(child, info, skeletonsOnly, depth + 1);
    }
}

void collect1x(const element& root, const std::string& layoutPath, PreloadJsonResourceInfo& info) {
    array textures, texturesPng;
    // The sheets count only when both lists exist, are not empty and have equal length. Two
    // entries in each select the sheets; two against one fall back to the pictures named by the
    // widgets.
    const bool frames = getArray(root, "textures", textures) && getArray(root, "texturesPng", texturesPng) &&
                        textures.size() > 0 && textures.size() == texturesPng.size();
    if (frames) {
        const std::string folder = folderOf(layoutPath);
        for (element png : texturesPng) {
            std::string_view name;
            if (png.get_string().get(name) == simdjson::SUCCESS) addPicture(folder + std::string(name), info);
        }
    }
    element tree;
    if (find(root, "widgetTree", tree)) collectWidget1x(tree, info, frames, 0);
}

} // namespace

// Collecting --------------------------------------------------------------------------------------

bool ZyLayerJsonPreload::collectLayoutResources(const std::string& layoutPath,
                                                PreloadJsonResourceInfo& info) {
    ZyJsonDocument document;
    if (!document.load(layoutPath)) {
        // An empty error text is read as a file that could not be opened, any other as content
        // that could not be parsed.
        ENG_LOG_DEBUG(
            kTag, "%s: %s", "ZyLayerJsonPreload",
            (layoutPath + (document.getError().empty() ? ": missing or unreadable" : ": not a layout"))
                .c_str());
        return false;
    }
    const element& root = document.getRoot();
    if (!root.is_object()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJsonPreload", (layoutPath + ": not a layout").c_str());
        return false;
    }
    // The "widgetTree" key is what tells a version-1 file from a version-2 one.
    if (has(root, "widgetTree")) {
        collect1x(root, layoutPath, info);
    } else {
        collect2x(root, info);
    }
    return true;
}

// A page name is the first non-blank line at the start of the text or after a blank line. For the
// lines "hero.png", "size: 64,64", an empty line and "hero2.png", the two picture names are tried,
// each relative to the atlas folder.
void ZyLayerJsonPreload::collectAtlasPictures(const std::string& atlasFile, std::set<std::string>& pictures) {
    const std::optional<std::string> text = eng::Files::getInstance().getStringFromFile(atlasFile);
    if (!text) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJsonPreload",
                      (atlasFile + ": atlas missing or unreadable").c_str());
        return;
    }
    const std::string folder = folderOf(atlasFile);
    std::istringstream lines(*text);
    std::string line;
    bool afterEmpty = true; // the file may start with its first page name
    while (std::getline(lines, line)) {
        // getline leaves the carriage return of Windows line ends; kept, it would make blank lines
        // look filled and page names match no file.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool empty = line.find_first_not_of(" \t") == std::string::npos;
        if (!empty && afterEmpty) {
            const std::string page = folder + line;
            if (eng::Files::getInstance().isFileExist(page)) pictures.insert(page);
        }
        afterEmpty = empty;
    }
}

// Queues and workers ------------------------------------------------------------------------------

ZyLayerJsonPreload* ZyLayerJsonPreload::getInstance() {
    // Lives as long as the program: its workers wait for requests until the process ends.
    static ZyLayerJsonPreload* s_instance = new ZyLayerJsonPreload();
    return s_instance;
}

ZyLayerJsonPreload::ZyLayerJsonPreload() {
    for (int i = 0; i < kWorkerCount; ++i) {
        // The threads are detached and use `this` for the rest of the process, so the instance
        // must never be destroyed.
        m_workers.emplace_back([this] { workerLoop(); });
        m_workers.back().detach();
    }
    ZySkeletonDataCache::getInstance()->setBackgroundLoader(this);
    eng::BackgroundWork::addCounter([this] { return size_t(getWorkerJobCount()); });
}

// The start notification goes out before the request is queued, so it precedes any completion. The
// callback may be null. Call it on the main thread, since it reaches the dispatcher and the
// scheduler.
void ZyLayerJsonPreload::asyncPreload(const std::string& layoutPath, void* userData,
                                      ZyPreloadCallback callback) {
    eng::Stage::getInstance().getEventDispatcher().dispatchCustomEvent(kStartNotification, userData);
    auto request = std::make_unique<PreloadRequest>();
    request->path = layoutPath;
    request->userData = userData;
    request->callback = std::move(callback);
    queueRequest(std::move(request), true);
}

void ZyLayerJsonPreload::asyncPreloadSpine(const std::string& skeletonFile, const std::string& atlasFile,
                                           void* userData, ZyPreloadCallback callback) {
    eng::Stage::getInstance().getEventDispatcher().dispatchCustomEvent(kStartNotification, userData);
    auto request = std::make_unique<PreloadRequest>();
    request->path = skeletonFile;
    request->atlasPath = atlasFile;
    request->userData = userData;
    request->callback = std::move(callback);
    if (request->atlasPath.empty()) {
        // An empty atlas would make it a layout request; a skeleton without one has nothing to load.
        ENG_LOG_DEBUG(kTag, "%s: %s", "asyncPreloadSpine", (skeletonFile + ": no atlas file").c_str());
        // The atlas path must end up non-empty, as process uses it to recognise a skeleton
        // request: "hero.json" gives "hero.atlas", and "hero.bin" gives "hero.bin.atlas".
        request->atlasPath = replaceSuffix(skeletonFile, ".json", ".atlas");
        if (request->atlasPath.empty()) request->atlasPath = skeletonFile + ".atlas";
    }
    queueRequest(std::move(request), true);
}

// Such a job is not a preload: it raises no task count, sends no notifications and leaves no
// result for the check.
void ZyLayerJsonPreload::runInBackground(std::function<void()> job) {
    auto request = std::make_unique<PreloadRequest>();
    request->job = std::move(job);
    queueRequest(std::move(request), false);
}

// `newJob` is true once per preload and false for its second pass and for plain jobs. A layout
// with skeletons thus raises the task count once, matching its single report, but the worker job
// count twice.
void ZyLayerJsonPreload::queueRequest(std::unique_ptr<PreloadRequest> request, bool newJob) {
    if (newJob) m_taskCount.fetch_add(1);
    // Counted before the request becomes visible, otherwise a fast worker could subtract first and
    // the count would drop below zero.
    m_workerJobs.fetch_add(1);
    {
        std::lock_guard lock(m_requestMutex);
        m_requests.push_back(std::move(request));
    }
    m_requestReady.notify_one();
    if (newJob) ensureChecking();
}

void ZyLayerJsonPreload::workerLoop() {
    for (;;) {
        std::unique_ptr<PreloadRequest> request;
        {
            // The lock covers only taking the request, so the other worker and new requests are
            // not held up while this one is processed. The predicate guards against wakeups with
            // an empty queue.
            std::unique_lock lock(m_requestMutex);
            m_requestReady.wait(lock, [this] { return !m_requests.empty(); });
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        process(std::move(request));
        // Subtracted after the work, so the count covers running jobs as well as waiting ones.
        m_workerJobs.fetch_sub(1);
    }
}

// A request takes one of three forms, tested in this order: a plain job, the second pass of an
// info whose pictures are done, or a first pass that collects resources. The last two each push
// one result.
void ZyLayerJsonPreload::process(std::unique_ptr<PreloadRequest> request) {
    if (request->job) {
        request->job();
        return;
    }
    if (request->info) {
        std::unique_ptr<PreloadJsonResourceInfo> info = std::move(request->info);
        for (const auto& [skeleton, atlas] : info->skeletons) {
            if (!ZySkeletonDataCache::getInstance()->addSkeletonData(skeleton, atlas)) {
                ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJsonPreload",
                              (skeleton + ": skeleton data not loaded").c_str());
            }
        }
        // Set even when a skeleton failed, so that checkFrame reports the info instead of starting
        // its pictures again.
        info->done = true;
        pushResult(std::move(info));
        return;
    }
    auto info = std::make_unique<PreloadJsonResourceInfo>();
    if (!request->atlasPath.empty()) {
        addSkeleton(request->path, request->atlasPath, *info);
    } else {
        (void)collectLayoutResources(request->path, *info);
    }
    // The request travels with the info because report needs its path, user data and callback. A
    // layout that could not be read also gets here, with nothing collected, so its caller still
    // hears of completion.
    info->request = std::move(request);
    pushResult(std::move(info));
}

void ZyLayerJsonPreload::pushResult(std::unique_ptr<PreloadJsonResourceInfo> info) {
    std::lock_guard lock(m_resultMutex);
    m_results.push_back(std::move(info));
}

// Main thread -------------------------------------------------------------------------------------

void ZyLayerJsonPreload::ensureChecking() {
    eng::Scheduler& scheduler = eng::Stage::getInstance().getScheduler();
    // Asked each time: the scheduler may have been cleared since the last check was scheduled.
    if (scheduler.isScheduled(kCheckKey, this)) return;
    scheduler.schedule([this](float) { checkFrame(); }, this, 0.f, false, kCheckKey);
}

// Each call does at most one step: finish the current picture load, or take one result. While
// pictures are loading, further results wait in the queue.
void ZyLayerJsonPreload::checkFrame() {
    if (m_loadingPictures) {
        if (m_loadedPictures < m_loadingInfo->pictures.size()) {
            // With nothing pending in the texture cache, the missing answers will never come (the
            // cache dropped its requests): waiting on would stall every later preload.
            if (eng::TextureCache::getInstance().getPendingAsyncCount() > 0) return;
            ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJsonPreload",
                          "picture loads were dropped by the texture cache; going on without them");
            m_loadedPictures = m_loadingInfo->pictures.size();
        }
        // Cleared before report runs, which unschedules the check only when no pictures are
        // loading.
        m_loadingPictures = false;
        std::unique_ptr<PreloadJsonResourceInfo> info = std::move(m_loadingInfo);
        // Skeleton data is built only now that the picture step is over, and on a worker. The
        // preload is already counted, hence the false.
        if (!info->skeletons.empty()) {
            auto second = std::make_unique<PreloadRequest>();
            second->info = std::move(info);
            queueRequest(std::move(second), false);
        } else {
            report(std::move(info));
        }
        return;
    }
    std::unique_ptr<PreloadJsonResourceInfo> info;
    {
        std::lock_guard lock(m_resultMutex);
        if (!m_results.empty()) {
            info = std::move(m_results.front());
            m_results.pop_front();
        }
    }
    if (!info) return;
    // Nested layouts are queued before this info can be reported, so the task count cannot reach
    // zero in between: one layout with two nested ones goes to 3, then to 2. They become separate
    // preloads without callback or user data, and the outer layout does not wait for them.
    const std::set<std::string> nested = std::move(info->nestedLayouts);
    info->nestedLayouts.clear();
    for (const std::string& layout : nested)
        asyncPreload(layout, nullptr, nullptr);
    if (info->done) {
        report(std::move(info));
        return;
    }
    // This state must be complete before the first picture is requested, since an answer may come
    // at once. With no pictures, 0 of 0 counts as finished and the next check goes on.
    m_loadingPictures = true;
    m_loadedPictures = 0;
    m_loadingInfo = std::move(info);
    // Copied: a callback may come at once and the set belongs to the info being loaded.
    const std::set<std::string> pictures = m_loadingInfo->pictures;
    eng::TextureCache& textures = eng::TextureCache::getInstance();
    for (const std::string& picture : pictures) {
        // Success and failure both count as an answer, so an unreadable picture does not hold up
        // the preload.
        textures.addImageAsync(
            picture, [this](eng::Texture*) { ++m_loadedPictures; },
            [this](const std::string&) { ++m_loadedPictures; });
    }
}

void ZyLayerJsonPreload::report(std::unique_ptr<PreloadJsonResourceInfo> info) {
    PreloadRequest* request = info->request.get();
    // Copied out because the request belongs to the info, which is freed before the callback runs.
    const std::string path = request ? request->path : std::string();
    void* userData = request ? request->userData : nullptr;
    ZyPreloadCallback callback = request ? request->callback : nullptr;
    info.reset();
    // fetch_sub returns the value before the subtraction, so 1 means this was the last preload.
    // Unscheduling must come before the callback: a callback that starts a new preload schedules
    // the check again, and a later unschedule would remove it.
    if (m_taskCount.fetch_sub(1) == 1 && !m_loadingPictures) {
        eng::Stage::getInstance().getScheduler().unschedule(kCheckKey, this);
    }
    if (callback) callback(path, userData);
    eng::Stage::getInstance().getEventDispatcher().dispatchCustomEvent(kCompleteNotification, userData);
}

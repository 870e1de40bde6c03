/*
 * Holds the sound table as constant rows compiled into the program and copies them into keyed
 * records on demand. A lookup through the base class calls InitData(), which returns at once
 * unless the table is unloaded or the language name has changed; otherwise it makes one record per
 * row and hands it to the table. The rows themselves are never altered, so a rebuild gives the
 * same content in new records.
 */
#include "config/SoundTemplate.h"

namespace {

// One line of the table in a form the compiler can build as a constant: plain pointers to literals
// and a flag. InitData() copies the four fields one to one into a SoundTemplate, so a new column
// has to be added in both places and in the copying loop.
struct Row {
    // Group, ':' and name. Lis("Common") collects a group by this prefix in key order, so
    // "Common:share" near the end of the table is still listed with the others. Case counts:
    // Lis("HomePage") does not return "Homepage:002".
    const char* key;
    // One path, several joined by ':', or an empty text for a key without a file. "Spa:spa_012"
    // names two files and "MakeUp:006" eight. Where a long list is split over source lines,
    // adjacent literals are joined, so "sound/" and "choose014.mp3" form one path and no separator
    // may be added between them.
    const char* files;
    // True for all the "BGM:" rows and for "Spa:spa_003", "Spa:spa_005" and "Show:036".
    bool loop;
    // Sound keys separated by ',' and not by ':' as in the files, because a key contains ':'
    // itself. A row may list its own key, as "DressUp:005" does, or only others, as "Show:027"
    // does with "Show:040,Show:041".
    const char* exclusiveKeys;
};

// Some rows are deliberate: "Common:button02" shares "Common:button"'s file, "Show:023_1" and
// "Show:023_2" play each other's numbered file, "Show:24" has two digits, "Homepage:002" differs
// in case from "HomePage:001", and three keys have no file at all.
constexpr Row kRows[] = {
    {"Common:button", "sound/button.mp3", false, ""},
    {"Common:button02", "sound/button.mp3", false, ""},
    {"Common:button03", "sound/button03.mp3", false, ""},
    {"Common:button04", "sound/button04.mp3", false, ""},
    {"Common:camera", "sound/camera.mp3", false, ""},
    {"Common:close", "sound/close.mp3", false, ""},
    {"Common:popup", "sound/popup.mp3", false, ""},
    {"Common:choose_001", "sound/choose_001.mp3", false, ""},
    {"Common:choose_002_1", "sound/choose_002_1.mp3", false, ""},
    {"Common:choose_002_2", "sound/choose_002_2.mp3", false, ""},
    {"Common:choose_002_3", "sound/choose_002_3.mp3", false, ""},
    {"Common:choose_003", "sound/choose_003.mp3", false, ""},
    {"Common:choose_004", "sound/choose_004.mp3", false, ""},
    {"Common:choose_005", "sound/choose_005.mp3", false, ""},
    {"Common:choose_006", "sound/choose_006.mp3", false, ""},
    {"Common:love", "sound/love.mp3", false, ""},
    {"BGM:homePage", "sound/BGM01.mp3", true, ""},
    {"BGM:map", "sound/BGM01.mp3", true, ""},
    {"BGM:story", "sound/BGM03.mp3", true, ""},
    {"BGM:spa", "sound/BGM02.mp3", true, ""},
    {"BGM:makeUp", "sound/BGM02.mp3", true, ""},
    {"BGM:dressUp", "sound/BGM05.mp3", true, ""},
    {"BGM:show001", "sound/BGM05.mp3", true, ""},
    {"BGM:show002", "sound/BGM04.mp3", true, ""},
    {"BGM:show003", "sound/BGM03.mp3", true, ""},
    {"BGM:album", "sound/BGM04.mp3", true, ""},
    {"HomePage:001", "sound/welcome.mp3", false, ""},
    {"Homepage:002", "", false, ""},
    {"Spa:spa_001", "sound/spa_001.mp3", false, ""},
    {"Spa:spa_002", "sound/spa_002.mp3", false, ""},
    {"Spa:spa_003", "sound/spa_003.mp3", true, ""},
    {"Spa:spa_004", "sound/spa_002.mp3", false, ""},
    {"Spa:spa_005", "sound/spa_005.mp3", true, ""},
    {"Spa:spa_006", "sound/spa_006.mp3", false, ""},
    {"Spa:spa_007", "sound/spa_007.mp3", false, ""},
    {"Spa:spa_008", "sound/spa_008.mp3", false, ""},
    {"Spa:spa_009", "sound/spa_006.mp3", false, ""},
    {"Spa:spa_010", "sound/spa_006.mp3", false, ""},
    {"Spa:spa_011", "sound/spa_011.mp3", false, ""},
    {"Spa:spa_012", "sound/spa001.mp3:sound/spa002.mp3", false, ""},
    {"Spa:spa_013",
     "sound/choose005.mp3:sound/choose006.mp3:sound/choose007.mp3:sound/choose008.mp3:sound/choose009.mp3",
     false, ""},
    {"Spa:spa_014", "sound/choose_002_1.mp3", false, ""},
    {"MakeUp:001", "sound/makeup001.mp3:sound/makeup002.mp3", false, ""},
    {"MakeUp:002", "sound/choose_001.mp3", false, ""},
    {"MakeUp:003", "sound/Show_033.mp3", false, ""},
    {"MakeUp:004", "sound/MakeUp_004.mp3", false, ""},
    {"MakeUp:005", "sound/MakeUp_005.mp3", false, ""},
    {"MakeUp:006",
     "sound/choose010.mp3:sound/choose011.mp3:sound/choose012.mp3:sound/choose013.mp3:sound/"
     "choose014.mp3:sound/choose015.mp3:sound/choose016.mp3:sound/choose017.mp3",
     false, ""},
    {"MakeUp:007", "sound/spa_006.mp3", false, ""},
    {"DressUp:001", "sound/dressup001.mp3:sound/dressup002.mp3", false, ""},
    {"DressUp:002", "sound/spa_011.mp3", false, ""},
    {"DressUp:003", "", false, ""},
    {"DressUp:004", "", false, ""},
    {"DressUp:005",
     "sound/choose010.mp3:sound/choose011.mp3:sound/choose012.mp3:sound/choose013.mp3:sound/"
     "choose014.mp3:sound/choose015.mp3:sound/choose016.mp3:sound/choose017.mp3",
     false, "DressUp:005"},
    {"DressUp:006", "sound/Ellie002.mp3:sound/Ellie001.mp3", false, "DressUp:006,DressUp:005"},
    {"Show:001", "sound/Mira001.mp3:sound/Mira002.mp3", false, ""},
    {"Show:002", "sound/Show_002.mp3", false, ""},
    {"Show:003", "sound/Show_003.mp3", false, ""},
    {"Show:004", "sound/choose_001.mp3", false, ""},
    {"Show:005", "sound/Show_005.mp3", false, ""},
    {"Show:006_1", "sound/Show_006_1.mp3", false, ""},
    {"Show:006_2", "sound/Show_006_2.mp3", false, ""},
    {"Show:007_1", "sound/Show_007_1.mp3", false, ""},
    {"Show:007_2", "sound/Show_007_2.mp3", false, ""},
    {"Show:008_1", "sound/Show_008_1.mp3", false, ""},
    {"Show:008_2", "sound/Show_008_2.mp3", false, ""},
    {"Show:008", "sound/Mira003.mp3:sound/Mira004.mp3", false, ""},
    {"Show:009", "sound/Show_009.mp3", false, ""},
    {"Show:010", "sound/spa_011.mp3", false, ""},
    {"Show:011", "sound/Show_011_1.mp3:sound/Show_011_2.mp3:sound/Show_011_3.mp3", false, ""},
    {"Show:012", "sound/Show_012.mp3", false, ""},
    {"Show:013", "sound/spa_011.mp3", false, ""},
    {"Show:014", "sound/Show_014.mp3", false, ""},
    {"Show:015", "sound/Show_015.mp3", false, ""},
    {"Show:016", "sound/close.mp3", false, ""},
    {"Show:017", "sound/Show_017.mp3", false, ""},
    {"Show:018", "sound/Show_018.mp3", false, ""},
    {"Show:019", "sound/Show_019.mp3", false, ""},
    {"Show:020", "sound/Show_020.mp3", false, ""},
    {"Show:021", "sound/Show_021.mp3", false, ""},
    {"Show:022", "sound/Show_022.mp3", false, ""},
    {"Show:023_1", "sound/Show_023_2.mp3", false, ""},
    {"Show:023_2", "sound/Show_023_1.mp3", false, ""},
    {"Show:24", "sound/Show_024.mp3", false, ""},
    {"Show:025", "sound/Mira005.mp3:sound/Mira006.mp3", false, "Show:025"},
    {"Show:026", "sound/button.mp3", false, ""},
    {"Show:027", "sound/Mira007.mp3", false, "Show:040,Show:041"},
    {"Show:028", "sound/Mira008.mp3", false, ""},
    {"Show:029", "sound/Mira009.mp3", false, ""},
    {"Show:030", "sound/Kevin001.mp3", false, "Show:030"},
    {"Show:031", "sound/Show_031.mp3", false, ""},
    {"Show:032", "sound/choose_001.mp3", false, ""},
    {"Show:033", "sound/Show_033.mp3", false, ""},
    {"Show:034", "sound/popup.mp3", false, ""},
    {"Show:035", "sound/close.mp3", false, ""},
    {"Show:036", "sound/Show_036.mp3", true, ""},
    {"Show:037", "sound/Show_037.mp3", false, ""},
    {"Show:038", "sound/choose_002_2.mp3", false, ""},
    {"Show:039", "sound/Kevin002.mp3", false, "Show:039"},
    {"Show:040", "sound/Mira005.mp3", false, "Show:040,Show:041"},
    {"Show:041", "sound/Mira006.mp3", false, "Show:040,Show:041"},
    {"Story:001", "sound/story001.mp3", false, ""},
    {"Story:002", "sound/Mira010.mp3", false, ""},
    {"Story:003", "sound/Mira011.mp3", false, ""},
    {"Story:004", "sound/Kevin003.mp3", false, ""},
    {"Story:005", "sound/Mira012.mp3", false, ""},
    {"Story:006", "sound/Kevin004.mp3", false, ""},
    {"Story:007", "sound/Mira013.mp3", false, ""},
    {"Story:008", "sound/Kevin005.mp3", false, ""},
    {"Story:009", "sound/Mira014.mp3", false, ""},
    {"Story:010", "sound/story002.mp3", false, ""},
    {"Story:011", "sound/story011.mp3", false, ""},
    {"Map:001", "sound/Show_037.mp3", false, ""},
    {"Map:002", "sound/Map_002.mp3", false, ""},
    {"Map:003", "sound/Map_003.mp3", false, ""},
    {"Map:004", "sound/Map_004.mp3", false, ""},
    {"Map:005", "sound/Show_037.mp3", false, ""},
    {"Map:006", "sound/Kevin007.mp3:sound/Kevin006.mp3", false, ""},
    {"Map:007", "sound/Show_009.mp3", false, ""},
    {"Map:008", "sound/Map_008.mp3", false, ""},
    {"Map:009", "sound/Map_009.mp3", false, ""},
    {"Map:010", "sound/Map_010.mp3", false, ""},
    {"Common:share", "sound/choose_001.mp3", false, ""},
    {"Common:delete", "sound/delete.mp3", false, ""},
    {"Common:revert", "sound/revert.mp3", false, ""},
};

// The size of the array divided by the size of one row gives the row count, so adding or removing
// a row without changing kRowCount stops the build. Repeated keys are not noticed here: the count
// would still match, while the table would hold one record fewer.
static_assert(sizeof(kRows) / sizeof(kRows[0]) == SoundTemplate::kRowCount);

} // namespace

// Runs on every lookup, so the early return is the usual path. After a language change beginLoad()
// has already cleared the old records, although no row depends on the language; pointers obtained
// earlier from Tem() or Lis() are then dangling and must be looked up again.
void SoundTemplate::InitData() {
    if (!beginLoad()) return;
    for (const Row& row : kRows) {
        auto record = std::make_unique<SoundTemplate>();
        record->key = row.key;
        record->files = row.files;
        record->loop = row.loop;
        record->exclusiveKeys = row.exclusiveKeys;
        // A separate copy, because the record is moved in the same call that passes the key.
        // Passing record->key directly could read through a pointer that has already been emptied,
        // as the order in which arguments are evaluated is not fixed.
        std::string key = record->key;
        // The first row of a key wins: a later row with the same key is dropped without a message,
        // so order matters if a key is ever repeated.
        insert(key, std::move(record));
    }
}

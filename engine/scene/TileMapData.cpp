/*
 * Turns the XML text of a tile map into a filled TileMapData, or gives null and logs why. Control
 * runs from load, which finds and reads the file, to parse, and from there into a TileMapReader
 * that fills the private fields of the map it refers to. Tilesets are read before the layers and
 * objects, since objects made from templates look them up. Reader steps that can fail return
 * false, and the first message travels up to parse, which logs it and drops the half-filled map.
 * Afterwards, tile ids are mapped to tilesets and picture cells by the small lookup methods.
 */
#include "engine/scene/TileMapData.h"

#include "engine/base/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/Files.h"
#include "engine/io/Inflate.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace eng {

namespace {

using tinyxml2::XMLElement;

// Keeps the trailing slash so a relative name can be appended directly; a path without a slash
// gives an empty folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Absolute sources pass through unchanged and others are joined to the folder of the file that
// named them: "maps/a/level.tmx" with "tiles/grass.png" gives "maps/a/tiles/grass.png". A null or
// empty source gives an empty string.
std::string resolve(const std::string& base, const char* source) {
    if (!source || !*source) return {};
    const std::string s(source);
    return s.front() == '/' ? s : folderOf(base) + s;
}

int intAttr(const XMLElement* e, const char* name, int fallback = 0) {
    return e->IntAttribute(name, fallback);
}
float floatAttr(const XMLElement* e, const char* name, float fallback = 0.f) {
    return e->FloatAttribute(name, fallback);
}
std::string strAttr(const XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? v : "";
}

// Merges into `out` instead of replacing it: a name already there takes the new value and other
// names stay. applyObject relies on this, so an object's own properties override those of its
// template one by one.
void readProperties(const XMLElement* owner, TMXProperties& out) {
    const XMLElement* props = owner->FirstChildElement("properties");
    if (!props) return;
    for (const auto* p = props->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
        const char* name = p->Attribute("name");
        if (!name) continue;
        // Multi-line strings are the element's text instead of a value attribute.
        const char* value = p->Attribute("value");
        if (!value) value = p->GetText();
        out[name] = value ? value : "";
    }
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// An image's `trans` colour ("ff00ff", with or without '#'); a value that is no colour is
/// logged and ignored.
std::optional<RgbColor> transparentColorOf(const XMLElement* image, const std::string& path) {
    const char* trans = image->Attribute("trans");
    if (!trans) return std::nullopt;
    std::string_view text(trans);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    RgbaColor colour;
    // The length is checked here because parseTMXColor also takes eight digits, whose alpha has no
    // place in an RgbColor.
    if (text.size() != 6 || !parseTMXColor(text, colour)) {
        ENG_LOG_WARN("TileMapData", "%s: image %s: transparent colour \"%s\" is not a colour; ignored",
                     path.c_str(), strAttr(image, "source").c_str(), trans);
        return std::nullopt;
    }
    return RgbColor(colour.r, colour.g, colour.b);
}

} // namespace

// Writes `out` only on success, so a caller's previous colour survives a bad text. "#80ff0000"
// gives red 255, green 0, blue 0 and alpha 128; six digits give alpha 255.
bool parseTMXColor(std::string_view text, RgbaColor& out) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    uint32_t v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    // All digits must be consumed: from_chars stops quietly at the first character that is not
    // hexadecimal, so "12345g" would otherwise pass as a shorter number.
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    if (text.size() == 6)
        out = RgbaColor(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255);
    else
        out = RgbaColor(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24));
    return true;
}

// The gid must belong to this tileset, that is, be at least firstGid once its flags are removed,
// because the subtraction is unsigned and would wrap. With tiles of 32 by 32, spacing 1, margin 1
// and 4 columns, local id 5 is column 1, row 1, so the rectangle starts at (34, 34).
Rect TilesetData::getRectForGid(uint32_t gid) const {
    const uint32_t id = (gid & ~tmx::kFlagsMask) - firstGid;
    int cols = columns;
    // Without a stated column count it is worked out from the picture's width. The last column has
    // no spacing after it, hence the added spacing: a width of 133 with margin 1, spacing 1 and
    // 32-pixel tiles gives (133 - 2 + 1) / 33 = 4.
    if (cols <= 0 && int64_t(tileWidth) + spacing > 0)
        cols = static_cast<int>(std::clamp<int64_t>((int64_t(imageWidth) - 2 * int64_t(margin) + spacing) /
                                                        (int64_t(tileWidth) + spacing),
                                                    1, INT32_MAX));
    // The count is a divisor below, so it must be at least 1 even when nothing could be worked
    // out.
    if (cols <= 0) cols = 1;
    // 64-bit so absurd sizes in a hostile file cannot overflow.
    const int64_t x =
        int64_t(margin) + int64_t(id % static_cast<uint32_t>(cols)) * (int64_t(tileWidth) + spacing);
    const int64_t y =
        int64_t(margin) + int64_t(id / static_cast<uint32_t>(cols)) * (int64_t(tileHeight) + spacing);
    return Rect(float(x), float(y), float(tileWidth), float(tileHeight));
}

// The index relies on `gids` holding exactly width × height entries, which readData enforces. The
// result still carries its flip flags.
uint32_t TileLayerData::getGid(int column, int row) const {
    if (column < 0 || row < 0 || column >= width || row >= height) return 0;
    return gids[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
}

// Scans all tilesets, so it does not depend on their order. There is no upper bound by tile count:
// with first gids 1 and 101, gid 100 belongs to the first, 101 to the second and 5000 also to the
// second. The pointer refers into this map's own list, so it must not outlive the map.
const TilesetData* TileMapData::getTilesetForGid(uint32_t gid) const {
    gid &= ~tmx::kFlagsMask;
    if (gid == 0) return nullptr;
    const TilesetData* best = nullptr;
    for (const auto& ts : m_tilesets)
        if (ts.firstGid <= gid && (!best || ts.firstGid > best->firstGid)) best = &ts;
    return best;
}

// Holds the state of one parse: the map being filled, the first error and the object templates
// already loaded. It writes TileMapData's private fields as a friend. Methods returning bool give
// false once the map has to be rejected; the others skip or default what they cannot read.
struct TileMapReader {
    TileMapData& map;
    std::string error;
    std::map<std::string, std::unique_ptr<tinyxml2::XMLDocument>> templates;

    // Returns false so callers can write `return fail(...)`. The first message is kept because it
    // comes from the deepest step and names the real cause.
    bool fail(std::string what) {
        if (error.empty()) error = std::move(what);
        return false;
    }

    // Shared by embedded and external tilesets. `ownerPath` is the file that holds the element, so
    // picture paths resolve against the .tsx when there is one. The first gid and the source are
    // left to readTileset, since they belong to the map's reference and not to the body.
    bool readTilesetBody(const XMLElement* ts, const std::string& ownerPath, TilesetData& info) {
        info.name = strAttr(ts, "name");
        info.tileWidth = intAttr(ts, "tilewidth");
        info.tileHeight = intAttr(ts, "tileheight");
        info.spacing = intAttr(ts, "spacing");
        info.margin = intAttr(ts, "margin");
        info.columns = intAttr(ts, "columns");
        info.tileCount = intAttr(ts, "tilecount");
        if (const auto* off = ts->FirstChildElement("tileoffset"))
            info.tileOffset = Vec2(floatAttr(off, "x"), floatAttr(off, "y"));
        if (const auto* image = ts->FirstChildElement("image")) {
            info.imageSource = resolve(ownerPath, image->Attribute("source"));
            info.imageWidth = intAttr(image, "width");
            info.imageHeight = intAttr(image, "height");
            info.transparentColor = transparentColorOf(image, ownerPath);
        }
        readProperties(ts, info.properties);
        for (const auto* tile = ts->FirstChildElement("tile"); tile;
             tile = tile->NextSiblingElement("tile")) {
            TMXProperties props;
            readProperties(tile, props);
            // emplace does not overwrite, so a custom property called "type" wins over the
            // attribute of the same name.
            if (const char* type = tile->Attribute("type")) props.emplace("type", type);
            // Tiles with nothing to tell get no entry, so a missing id in the map means the tile
            // has no properties.
            if (!props.empty())
                info.tileProperties[static_cast<uint32_t>(intAttr(tile, "id"))] = std::move(props);
        }
        if (info.tileWidth <= 0 || info.tileHeight <= 0)
            return fail("tileset \"" + info.name + "\" has no tile size");
        return true;
    }

    bool readTileset(const XMLElement* ts) {
        TilesetData info;
        const int firstGid = intAttr(ts, "firstgid", 1);
        // Gid 0 means an empty cell, so numbering has to start at 1 or above. The check also keeps
        // the conversion to unsigned from wrapping a negative number.
        if (firstGid < 1) return fail("tileset with firstgid " + std::to_string(firstGid));
        info.firstGid = static_cast<uint32_t>(firstGid);
        // For an external tileset the map states just the first gid and the file; name, sizes,
        // picture and tile properties come from the .tsx. Its resolved path is kept so that
        // applyTemplate can recognise the same tileset later.
        if (const char* source = ts->Attribute("source")) {
            const std::string tsxPath = resolve(map.m_path, source);
            info.source = tsxPath;
            const auto text = Files::getInstance().getStringFromFile(tsxPath);
            if (!text) return fail("cannot read tileset " + tsxPath);
            tinyxml2::XMLDocument doc;
            if (doc.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS)
                return fail("malformed tileset " + tsxPath + " (" + doc.ErrorStr() + ")");
            const XMLElement* root = doc.RootElement();
            if (!root || std::string_view(root->Name()) != "tileset")
                return fail(tsxPath + " is not a tileset");
            if (!readTilesetBody(root, tsxPath, info)) return false;
        } else if (!readTilesetBody(ts, map.m_path, info)) {
            return false;
        }
        map.m_tilesets.push_back(std::move(info));
        return true;
    }

    // Runs of commas and white space count as one separator, so line breaks and a trailing comma
    // are harmless; an empty field adds no id, and readData's count check then notices the
    // shortfall. A minus sign, other text or a number beyond 32 bits fails. Ids are read as
    // unsigned because flip flags use the top bits.
    bool readCsv(std::string_view text, std::vector<uint32_t>& out) {
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && (isSpace(text[i]) || text[i] == ','))
                ++i;
            if (i >= text.size()) break;
            uint32_t v = 0;
            const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
            if (ec != std::errc()) return fail("bad CSV tile id");
            i = static_cast<size_t>(ptr - text.data());
            out.push_back(v);
        }
        return true;
    }

    // `expected` is the layer's cell count. Whatever the encoding, the result must be exactly that
    // many ids, in row order.
    bool readData(const XMLElement* data, size_t expected, std::vector<uint32_t>& out) {
        const std::string encoding = strAttr(data, "encoding");
        const std::string compression = strAttr(data, "compression");
        const char* raw = data->GetText();
        const std::string_view text = raw ? std::string_view(raw) : std::string_view();
        if (data->FirstChildElement("chunk")) return fail("infinite maps (chunks) are not supported");
        if (encoding.empty()) {
            // A `<tile>` without a gid still adds a 0, so empty cells keep their place in the
            // grid.
            for (const auto* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile"))
                out.push_back(t->UnsignedAttribute("gid", 0));
        } else if (encoding == "csv") {
            if (!readCsv(text, out)) return false;
        } else if (encoding == "base64") {
            auto bytes = decodeBase64(text);
            if (!bytes) return fail("bad base64 layer data");
            if (!compression.empty()) {
                Compression kind;
                if (compression == "zlib")
                    kind = Compression::Zlib;
                else if (compression == "gzip")
                    kind = Compression::Gzip;
                else if (compression == "zstd")
                    kind = Compression::Zstd;
                else
                    return fail("unknown compression \"" + compression + "\"");
                // Both sizes passed come from the layer's cell count at four bytes a cell, not
                // from anything the data claims: a layer of 100 by 100 gives 40000 and 40016.
                auto inflated =
                    decompress(bytes->data(), bytes->size(), kind, expected * 4, expected * 4 + 16);
                if (!inflated) return fail(compression + " layer data does not decompress");
                bytes = std::move(inflated);
            }
            if (bytes->size() % 4 != 0) return fail("layer data is not whole 32-bit ids");
            out.resize(bytes->size() / 4);
            // Ids are stored with the lowest byte first and are put together byte by byte, so the
            // host's own byte order does not matter. Bytes 05 00 00 80 give 0x80000005, which is
            // tile 5 with the horizontal flip flag.
            for (size_t k = 0; k < out.size(); ++k) {
                const uint8_t* b = bytes->data() + k * 4;
                out[k] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            }
        } else {
            return fail("unknown encoding \"" + encoding + "\"");
        }
        // TileLayerData::getGid checks the column and row but not the vector's size, so a short
        // list must not get past this point.
        if (out.size() != expected)
            return fail("layer has " + std::to_string(out.size()) + " tiles, expected " +
                        std::to_string(expected));
        return true;
    }

    // What enclosing groups pass down to the layers in them. The defaults are neutral, so a layer
    // directly under the map keeps its own values.
    struct Inherited {
        Vec2 offset;
        float opacity = 1.f;
        bool visible = true;
    };

    // Offsets add up, opacities multiply, and one hidden ancestor hides everything below it. A
    // layer of opacity 0.5 in a group of opacity 0.5 ends at 0.25.
    static Inherited combine(const XMLElement* e, const Inherited& parent) {
        Inherited out;
        out.offset =
            Vec2(parent.offset.x + floatAttr(e, "offsetx"), parent.offset.y + floatAttr(e, "offsety"));
        out.opacity = parent.opacity * floatAttr(e, "opacity", 1.f);
        out.visible = parent.visible && intAttr(e, "visible", 1) != 0;
        return out;
    }

    bool readLayer(const XMLElement* e, const Inherited& inherited) {
        TileLayerData layer;
        layer.name = strAttr(e, "name");
        // A layer that does not state its size takes the map's, so readMap must have set that
        // before any layer is read.
        layer.width = intAttr(e, "width", static_cast<int>(map.m_mapSize.width));
        layer.height = intAttr(e, "height", static_cast<int>(map.m_mapSize.height));
        // Bounds the memory a layer can ask for before anything is allocated. Two sides of 100000
        // multiply to 10^10, which does not fit 32 bits, hence the 64-bit product; the limit of
        // 2^26 cells just admits 8192 by 8192.
        if (layer.width <= 0 || layer.height <= 0 || layer.width > 100000 || layer.height > 100000 ||
            int64_t(layer.width) * layer.height > (int64_t(1) << 26))
            return fail("layer \"" + layer.name + "\" has a bad size");
        const Inherited mine = combine(e, inherited);
        layer.offset = mine.offset;
        layer.opacity = mine.opacity;
        layer.visible = mine.visible;
        readProperties(e, layer.properties);
        const XMLElement* data = e->FirstChildElement("data");
        if (!data) return fail("layer \"" + layer.name + "\" has no data");
        if (!readData(data, size_t(layer.width) * size_t(layer.height), layer.gids)) {
            // Assigned directly because fail would keep the earlier message; here the layer's name
            // is put in front of it.
            error = "layer \"" + layer.name + "\": " + error;
            return false;
        }
        // The entry is added before the layer itself, so the list's current size is the index the
        // layer is about to get. Swapping the two pushes would make the entry point one too far.
        map.m_order.push_back({false, map.m_layers.size()});
        map.m_layers.push_back(std::move(layer));
        return true;
    }

    // Cannot fail the map: without an image element or source, the layer is still listed, with an
    // empty picture path.
    void readImageLayer(const XMLElement* e, const Inherited& inherited) {
        ImageLayerData layer;
        layer.name = strAttr(e, "name");
        const Inherited mine = combine(e, inherited);
        layer.offset = mine.offset;
        layer.opacity = mine.opacity;
        layer.visible = mine.visible;
        if (const auto* image = e->FirstChildElement("image")) {
            layer.imageSource = resolve(map.m_path, image->Attribute("source"));
            layer.transparentColor = transparentColorOf(image, map.m_path);
        }
        readProperties(e, layer.properties);
        map.m_order.push_back({true, map.m_imageLayers.size()});
        map.m_imageLayers.push_back(std::move(layer));
    }

    // Reads "x,y" pairs separated by spaces, such as "0,0 32,0 32,16". Reading stops at the first
    // malformed pair and keeps the points before it; null text gives no points.
    static std::vector<Vec2> readPoints(const char* text) {
        std::vector<Vec2> out;
        if (!text) return out;
        const char* p = text;
        while (*p) {
            char* end = nullptr;
            const float x = std::strtof(p, &end);
            if (end == p || *end != ',') break;
            p = end + 1;
            const float y = std::strtof(p, &end);
            if (end == p) break;
            out.emplace_back(x, y);
            p = end;
            while (*p == ' ')
                ++p;
        }
        return out;
    }

    /// Sets what `o` states on `obj`, leaving the rest as it was (template values or defaults).
    static void applyObject(const XMLElement* o, MapObject& obj) {
        // Presence is tested before reading because a missing attribute would otherwise put its
        // fallback, such as 0, over the value taken from the template.
        if (o->Attribute("id")) obj.id = intAttr(o, "id");
        if (o->Attribute("name")) obj.name = strAttr(o, "name");
        if (o->Attribute("type"))
            obj.type = strAttr(o, "type");
        else if (o->Attribute("class"))
            obj.type = strAttr(o, "class");
        if (o->Attribute("x")) obj.x = floatAttr(o, "x");
        if (o->Attribute("y")) obj.y = floatAttr(o, "y");
        if (o->Attribute("width")) obj.width = floatAttr(o, "width");
        if (o->Attribute("height")) obj.height = floatAttr(o, "height");
        if (o->Attribute("rotation")) obj.rotation = floatAttr(o, "rotation");
        // A gid of 0 is stored but does not turn the object into a tile. The child elements tested
        // further down can still replace the shape, so the last match decides.
        if (o->Attribute("gid")) {
            obj.gid = o->UnsignedAttribute("gid", 0);
            if (obj.gid) obj.shape = TMXObjectShape::Tile;
        }
        if (o->Attribute("visible")) obj.visible = intAttr(o, "visible", 1) != 0;
        if (o->FirstChildElement("ellipse")) obj.shape = TMXObjectShape::Ellipse;
        if (o->FirstChildElement("point")) obj.shape = TMXObjectShape::Marker;
        if (const auto* poly = o->FirstChildElement("polygon")) {
            obj.shape = TMXObjectShape::Polygon;
            // The points are replaced as a whole, unlike properties, which merge by name.
            obj.points = readPoints(poly->Attribute("points"));
        }
        if (const auto* poly = o->FirstChildElement("polyline")) {
            obj.shape = TMXObjectShape::Polyline;
            obj.points = readPoints(poly->Attribute("points"));
        }
        if (const auto* text = o->FirstChildElement("text")) {
            obj.shape = TMXObjectShape::Text;
            obj.text = text->GetText() ? text->GetText() : "";
        }
        readProperties(o, obj.properties);
    }

    /// The template's object applied onto `obj`; its tile id is moved into the map's numbering of
    /// the same tileset. False (logged, object kept without it) when the template cannot be read.
    bool applyTemplate(const std::string& path, MapObject& obj) {
        // Templates are parsed once per path and kept, as many objects may share one. A failed
        // load is stored as null, so the file is not tried again, though the warning is logged for
        // each object that uses it.
        auto it = templates.find(path);
        if (it == templates.end()) {
            auto doc = std::make_unique<tinyxml2::XMLDocument>();
            const auto text = Files::getInstance().getStringFromFile(path);
            if (!text || doc->Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS) doc.reset();
            it = templates.emplace(path, std::move(doc)).first;
        }
        const XMLElement* root = it->second ? it->second->RootElement() : nullptr;
        const XMLElement* object = root ? root->FirstChildElement("object") : nullptr;
        if (!object) {
            ENG_LOG_WARN("TileMapData", "%s: object template %s cannot be read", map.m_path.c_str(),
                         path.c_str());
            return false;
        }
        applyObject(object, obj);
        if (obj.gid) {
            const XMLElement* ts = root->FirstChildElement("tileset");
            const std::string source = ts ? resolve(path, ts->Attribute("source")) : std::string();
            const uint32_t templateFirst = ts ? ts->UnsignedAttribute("firstgid", 1) : 1;
            // Flip flags are set aside during the renumbering and put back afterwards, since they
            // would spoil the arithmetic on the id.
            const uint32_t flags = obj.gid & tmx::kFlagsMask;
            // The template numbers its tileset on its own. With first gid 1 there and 101 in the
            // map, template gid 5 is local id 4 and becomes 105.
            const uint32_t local = (obj.gid & ~tmx::kFlagsMask) - templateFirst;
            bool found = false;
            // The new gid is computed from `local` and not from the object's current gid, so a
            // second match does not shift it twice. Embedded tilesets have an empty source and
            // cannot match.
            for (const auto& mine : map.m_tilesets)
                if (!source.empty() && mine.source == source) {
                    obj.gid = (mine.firstGid + local) | flags;
                    found = true;
                }
            if (!found)
                ENG_LOG_WARN("TileMapData", "%s: template %s uses a tileset the map does not have",
                             map.m_path.c_str(), path.c_str());
        }
        return true;
    }

    // Groups go to their own list and not into the layer order, which holds just tile and image
    // layers. The combined offset is stored on the group; object positions stay as the file gives
    // them.
    void readObjectGroup(const XMLElement* e, const Inherited& inherited) {
        ObjectGroupData group;
        group.name = strAttr(e, "name");
        const Inherited mine = combine(e, inherited);
        group.offset = mine.offset;
        group.visible = mine.visible;
        readProperties(e, group.properties);
        for (const auto* o = e->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
            MapObject obj;
            // A template that cannot be read is no reason to drop the object, so the result is
            // ignored and the object keeps the defaults plus its own values.
            if (const char* tx = o->Attribute("template")) (void)applyTemplate(resolve(map.m_path, tx), obj);
            // Has to come after the template so that the object's own values win. A gid stated
            // here is in the map's numbering already and so must not go through the template's
            // renumbering.
            applyObject(o, obj);
            group.objects.push_back(std::move(obj));
        }
        map.m_objectGroups.push_back(std::move(group));
    }

    // Walks the elements in document order and descends into groups in place, so nested layers
    // land in the order list between their neighbours. Tags it does not know, including the
    // tilesets and properties that readMap handles, are passed over. The map itself is depth 0,
    // and the limit bounds the recursion.
    bool readChildren(const XMLElement* parent, const Inherited& inherited, int depth) {
        if (depth > 64) return fail("groups nested too deep");
        for (const auto* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string_view tag = e->Name();
            if (tag == "layer") {
                if (!readLayer(e, inherited)) return false;
            } else if (tag == "imagelayer") {
                readImageLayer(e, inherited);
            } else if (tag == "objectgroup") {
                readObjectGroup(e, inherited);
            } else if (tag == "group") {
                // The group's own values are folded in here, so its children receive the total of
                // all their ancestors.
                if (!readChildren(e, combine(e, inherited), depth + 1)) return false;
            }
        }
        return true;
    }

    bool readMap(const XMLElement* root) {
        if (std::string_view(root->Name()) != "map") return fail("root element is not <map>");
        const std::string orientation = strAttr(root, "orientation");
        // A missing orientation counts as orthogonal. The other known ones are accepted and draw a
        // warning in parse; an unknown name rejects the map.
        if (orientation.empty() || orientation == "orthogonal")
            map.m_orientation = TileMapData::Orientation::Orthogonal;
        else if (orientation == "isometric")
            map.m_orientation = TileMapData::Orientation::Isometric;
        else if (orientation == "staggered")
            map.m_orientation = TileMapData::Orientation::Staggered;
        else if (orientation == "hexagonal")
            map.m_orientation = TileMapData::Orientation::Hexagonal;
        else
            return fail("unknown orientation \"" + orientation + "\"");
        map.m_mapSize = Size(float(intAttr(root, "width")), float(intAttr(root, "height")));
        map.m_tileSize = Size(float(intAttr(root, "tilewidth")), float(intAttr(root, "tileheight")));
        if (map.m_mapSize.width <= 0 || map.m_mapSize.height <= 0 || map.m_tileSize.width <= 0 ||
            map.m_tileSize.height <= 0)
            return fail("map has no size or tile size");
        // An unreadable colour is not an error: the flag stays false and the default background is
        // left untouched.
        if (const char* bg = root->Attribute("backgroundcolor"))
            map.m_hasBackground = parseTMXColor(bg, map.m_background);
        readProperties(root, map.m_properties);
        // All tilesets are read before readChildren, wherever they stand in the document, because
        // applyTemplate needs the full list to renumber tile ids.
        for (const auto* ts = root->FirstChildElement("tileset"); ts; ts = ts->NextSiblingElement("tileset"))
            if (!readTileset(ts)) return false;
        // The stable sort keeps tilesets with equal first gids in document order, and
        // getTilesetForGid then picks the earlier one.
        std::stable_sort(map.m_tilesets.begin(), map.m_tilesets.end(),
                         [](const auto& a, const auto& b) { return a.firstGid < b.firstGid; });
        return readChildren(root, Inherited{}, 0);
    }
};

// The result holds its own copies of all texts, so neither `xml` nor the XML document needs to
// live on after the call.
std::unique_ptr<TileMapData> TileMapData::parse(std::string_view xml, const std::string& path) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        ENG_LOG_ERROR("TileMapData", "%s: malformed XML (%s)", path.c_str(), doc.ErrorStr());
        return nullptr;
    }
    auto map = std::make_unique<TileMapData>();
    // Must be set before reading starts, because tileset, picture and template paths are resolved
    // against it.
    map->m_path = path;
    TileMapReader parser{*map, {}, {}};
    // If there is no root element, no step has recorded an error, hence the substitute message
    // below.
    if (!doc.RootElement() || !parser.readMap(doc.RootElement())) {
        ENG_LOG_ERROR("TileMapData", "%s: %s", path.c_str(),
                      parser.error.empty() ? "empty document" : parser.error.c_str());
        return nullptr;
    }
    if (map->m_orientation != Orientation::Orthogonal)
        ENG_LOG_WARN("TileMapData", "%s: only orthogonal maps are drawn correctly", path.c_str());
    return map;
}

std::unique_ptr<TileMapData> TileMapData::load(const std::string& path) {
    // The full path, not the name asked for, is handed on to parse, so relative sources are found
    // next to the file that was really opened. A name that is not found gives an empty path and
    // skips the read.
    const std::string full = Files::getInstance().fullPathForFilename(path);
    const auto text = full.empty() ? std::nullopt : Files::getInstance().getStringFromFile(full);
    if (!text) {
        ENG_LOG_ERROR("TileMapData", "%s: cannot read file", path.c_str());
        return nullptr;
    }
    return parse(*text, full);
}

} // namespace eng

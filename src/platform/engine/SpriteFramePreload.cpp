// Loading several atlases: their textures are the cost (decoding large PNGs), so they are
// decoded together first; each atlas then finds its texture in the cache.
#include "platform/engine/FileUtils.h"
#include "platform/engine/Plist.h"
#include "platform/engine/SpriteFrame.h"

namespace engine {

bool SpriteFrameCache::addSpriteFramesWithFiles(const std::vector<std::string>& plists) {
    std::vector<std::string> textures;
    for (const std::string& plist : plists) {
        const std::string path = FileUtils::getInstance().fullPathForFilename(plist);
        if (path.empty() || loadedFiles_.count(path)) continue;
        // Faults are reported when the atlas itself is read below.
        std::optional<PlistValue> root = loadPlist(path);
        if (!root || !root->isDict()) continue;
        const PlistValue* texture = root->get("texture");
        if (texture && texture->string() && !texture->string()->empty())
            textures.push_back(FileUtils::directoryOf(path) + *texture->string());
    }
    TextureCache::getInstance().preloadImages(textures);
    bool ok = true;
    for (const std::string& plist : plists) ok = addSpriteFramesWithFile(plist) && ok;
    return ok;
}

}  // namespace engine

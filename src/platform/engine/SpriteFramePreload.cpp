// Loading several atlases: their textures are the cost (decoding large PNGs), so they are
// decoded together first; each atlas then finds its texture in the cache.
#include "platform/engine/FileUtils.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/internal/Plist.h"

namespace engine {

std::vector<std::string> SpriteFrameCache::texturesOf(const std::vector<std::string>& plists) const {
    std::vector<std::string> textures;
    for (const std::string& plist : plists) {
        const std::string path = FileUtils::getInstance().fullPathForFilename(plist);
        if (path.empty() || loadedFiles_.count(path)) continue;
        // Faults are reported when the atlas itself is read.
        std::optional<PlistValue> root = loadPlist(path);
        if (!root || !root->isDict()) continue;
        const PlistValue* texture = root->get("texture");
        if (texture && texture->string() && !texture->string()->empty())
            textures.push_back(FileUtils::directoryOf(path) + *texture->string());
    }
    return textures;
}

void SpriteFrameCache::prefetchTextures(const std::vector<std::string>& plists,
                                        std::vector<std::string> before) {
    std::vector<std::string> textures = texturesOf(plists);
    const size_t first = before.size();
    before.insert(before.end(), textures.begin(), textures.end());
    TextureCache::getInstance().prefetchImages(before, first);
}

bool SpriteFrameCache::addSpriteFramesWithFiles(const std::vector<std::string>& plists) {
    TextureCache::getInstance().preloadImages(texturesOf(plists));
    bool ok = true;
    for (const std::string& plist : plists) ok = addSpriteFramesWithFile(plist) && ok;
    return ok;
}

}  // namespace engine

/*
 * Builds one board piece and, for colours 1..5, its picture, then lets level set-up take the
 * picture over. The constructor keeps the owning reference in unplacedSprite_ and a raw pointer in
 * sprite; takeSprite() moves the reference out but leaves sprite set, so the new owner must keep
 * the picture alive while the piece uses it.
 */
#include "board/Candy.h"

#include "board/Constants.h"
#include "platform/engine/Action.h"
#include "platform/engine/Log.h"
#include "play/MySprite.h"

const std::array<std::string, 5> Candy::image_Name = {"1.png", "2.png", "3.png", "4.png", "5.png"};

Candy::Candy(int candyType, int row, int column) : row(row), column(column), candyType(candyType) {
    if (candyType == 0)
        return;
    const std::string name = get_NormalCandy_Name();
    if (name.empty()) {
        ENGINE_LOG_WARN("Candy at (%d, %d): type %d has no picture", row, column, candyType);
        return;
    }
    unplacedSprite_ = MySprite::createWithFrameCache(name);
    if (!unplacedSprite_)
        return;
    unplacedSprite_->initOptions(candyType, row, column);
    sprite = unplacedSprite_.get();
}

Candy::~Candy() = default;

std::string Candy::get_NormalCandy_Name() const {
    if (candyType < 1 || candyType > 5)
        return {};
    // Type 3 takes index 2 and gives "simple3.png".
    return normalCandyPrefix + image_Name[static_cast<size_t>(candyType - 1)];
}

bool Candy::isCandyEqual(const Candy& other) const {
    return candyType == other.candyType && row == other.row && column == other.column;
}

std::shared_ptr<MySprite> Candy::takeSprite() {
    return std::move(unplacedSprite_);
}

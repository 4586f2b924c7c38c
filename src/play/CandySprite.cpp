// Candy's sprite making: the board record is the board layer's, its picture level play's.
#include "board/Candy.h"
#include "board/Codes.h"
#include "platform/engine/Log.h"
#include "play/MySprite.h"

Candy::Candy(int candyType, int row, int column) : row(row), column(column), candyType(candyType) {
    if (candyType == piece::kNone) return;
    const std::string name = get_NormalCandy_Name();
    if (name.empty()) {
        ENGINE_LOG_WARN("Candy at (%d, %d): type %d has no picture", row, column, candyType);
        return;
    }
    unplacedSprite_ = MySprite::createWithFrameCache(name);
    if (!unplacedSprite_) return;
    unplacedSprite_->initOptions(candyType, row, column);
    sprite = unplacedSprite_.get();
}

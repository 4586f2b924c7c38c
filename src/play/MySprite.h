#pragma once
// The sprite of every piece: an atlas sprite that knows the board cell it stands in. Its
// tag holds the candyType it was set up with.
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Sprite.h"

class MySprite : public engine::Sprite {
public:
    // Null (with a log line) when no loaded atlas has the frame. The sprite lives as long
    // as its owner holds it: the caller, then the layer it is added to.
    static std::shared_ptr<MySprite> createWithFrameCache(const std::string& frameName);

    // Centres the sprite on cell (row, column), remembers the cell and tags it with type.
    // Does not add it to any layer.
    void initOptions(int candyType, int row, int column);

    // A selected piece that leaves the board takes the selection with it.
    ~MySprite() override;

    // Listens for touches on this piece (without consuming them): a touch that begins on it
    // selects it for a swap and makes it glow until the finger moves or lifts.
    void addEvents();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMovedOrEnded(engine::Touch* touch, engine::Event* event);

    // Kept equal to the piece's current cell by whoever moves it (0..15, 0..7).
    int gridRow = 0;
    int gridColumn = 0;
};

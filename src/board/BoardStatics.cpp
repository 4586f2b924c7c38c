/*
 * Holds the storage of the running level's board and schedules the delayed set of the refill flag.
 */
#include "board/BoardStatics.h"

#include "board/Utility.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Scene.h"

std::array<std::unique_ptr<Candy>, 128> BoardStatics::candy_List;
std::array<std::unique_ptr<Tiles>, 128> BoardStatics::tile_Array;
std::array<int, 64> BoardStatics::stones{};
engine::Layer* BoardStatics::gamePlayLayer = nullptr;
int BoardStatics::currentLevelNumber = 0;

void BoardStatics::releaseRefillAfter(float seconds) {
    // Without a play layer nothing is scheduled and the flag stays as it is.
    if (!gamePlayLayer) return;
    auto release = engine::Sequence::make(engine::DelayTime::create(seconds),
                                          engine::CallFunc::create([] { Utility::fill_Matrix = true; }));
    // Tagged before it runs, so it can be found by tag.
    release->setTag(kRefillReleaseTag);
    gamePlayLayer->runAction(release);
}

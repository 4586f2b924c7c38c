#pragma once
// SDL works out what the processor can do (SSE2 and the like) the first time it is asked,
// without a lock: a thread that asks while another is still working it out reads a half-made
// answer. The audio start then finds no sample converter and no sound ever loads. Whoever
// starts a thread that calls SDL (the sound opener, the picture decoders) first calls this,
// on its own thread, so the answer is made before any other thread can ask.
namespace engine {

void prepareSdlForThreads();

}  // namespace engine

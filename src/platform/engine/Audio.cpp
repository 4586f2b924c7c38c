#include "platform/engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/internal/SdlThreads.h"

namespace engine {

namespace {

struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
struct MusicDeleter {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
#ifdef __EMSCRIPTEN__
// A page mixes on its main thread, between animation frames: half as many callbacks, at
// 46 ms of latency.
constexpr int kChunkSize = 2048;
#else
// About 23 ms a buffer: the audio thread wakes some 43 times a second, whatever the driver.
constexpr int kChunkSize = 1024;
#endif
// Several effects overlap during cascades; the mixer's default of 8 is too few.
constexpr int kMixChannels = 32;

// 0..1; anything above is full volume, anything below (or NaN) silence.
float clampVolume(float v) {
    if (!(v > 0)) return 0;
    return std::min(v, 1.0f);
}

// Sources are mixed at a quarter of their level, so the mixer's own sum (which clamps)
// keeps room for four loud sounds at once; the limiter then brings the sum back up.
constexpr float kEffectLevel = 0.25f;
constexpr float kMusicLevel = 0.2f;
constexpr float kMakeUp = 3.0f;
// The output stays a little below full scale (about -1 dB).
constexpr float kCeiling = 0.89f * 32767.0f;
// The limiter lets go over about 80 ms: slow enough not to pump, fast enough not to duck
// the next sound.
constexpr float kReleaseSeconds = 0.08f;
// Above this many copies of one effect at once, a new one joins those playing.
constexpr int kMaxCopies = 3;

int toMixVolume(float v, float level) {
    return static_cast<int>(std::lround(clampVolume(v) * level * MIX_MAX_VOLUME));
}

// A peak limiter on the mixed stream (16-bit, interleaved): instant attack, smooth release,
// both channels share one gain so the stereo image stays put. Runs on the audio thread.
struct Limiter {
    int channels = 2;
    float release = 1.0f / (kReleaseSeconds * 44100.0f);
    float gain = 1.0f;
    std::atomic<long> clippedIn{0}, clippedOut{0};
    std::atomic<long long> frames{0};  // mixed so far

    void process(int16_t* samples, int count) {
        frames.fetch_add(count / channels, std::memory_order_relaxed);
        for (int i = 0; i + channels <= count; i += channels) {
            int peak = 0;
            for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(int(samples[i + c])));
            if (peak >= 32767) clippedIn.fetch_add(1, std::memory_order_relaxed);
            gain += (1.0f - gain) * release;
            const float loud = float(peak) * kMakeUp;
            if (loud * gain > kCeiling) gain = kCeiling / loud;
            for (int c = 0; c < channels; ++c) {
                const float v = std::clamp(float(samples[i + c]) * kMakeUp * gain, -kCeiling, kCeiling);
                samples[i + c] = static_cast<int16_t>(std::lround(v));
                if (std::abs(samples[i + c]) >= 32767) clippedOut.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
};

void limitMix(void* limiter, Uint8* stream, int bytes) {
    static_cast<Limiter*>(limiter)->process(reinterpret_cast<int16_t*>(stream), bytes / 2);
}

// Whether samples can be converted to what the device plays: without converters (SDL chose
// none, see SdlThreads.h) the device opens but no sound ever loads.
bool convertsTo(int frequency, Uint16 format, int channels) {
    SDL_AudioCVT cvt;
    return SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, format, Uint8(channels), frequency) >= 0;
}

// The part of opening that talks to the sound drivers. It touches no state of the game's,
// so it may run on a worker thread; what it has to say is logged by whoever reads it.
struct Opening {
    bool sdlAudio = false;
    bool mixInit = false;
    bool open = false;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Limiter* limiter = nullptr;  // installed on the mix once it is open
    bool limiting = false;
    std::vector<std::string> warnings;
    // Effects to load with the device (resolved paths), and what came of them.
    std::vector<std::string> sounds;
    std::vector<std::pair<std::string, ChunkPtr>> loaded;
    std::vector<std::pair<std::string, std::string>> failed;  // path, reason

    void run() {
        if (!openDevice()) return;
        for (const std::string& path : sounds) {
            ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
            if (chunk)
                loaded.emplace_back(path, std::move(chunk));
            else
                failed.emplace_back(path, Mix_GetError());
        }
    }

    bool openDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            warnings.push_back(std::string("no audio device (") + SDL_GetError() + "); running silent");
            return false;
        }
        sdlAudio = true;
        const int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
        const int got = Mix_Init(wanted);
        mixInit = true;
        if ((got & wanted) != wanted)
            warnings.push_back(std::string("some decoders are missing: ") + Mix_GetError());
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0) {
            warnings.push_back(std::string("cannot open the audio device (") + Mix_GetError() +
                               "); running silent");
            // Unloading the drivers that failed takes longer than a frame: done here too.
            closeDevice();
            return false;
        }
        if (!Mix_QuerySpec(&frequency, &format, &channels)) frequency = channels = 0;
        if (!convertsTo(frequency, format, channels)) {
            // SDL chooses its converters again when its audio starts again.
            closeDevice();
            if (!reopen()) {
                warnings.push_back("the audio device cannot convert sounds to its format; running silent");
                return false;
            }
        }
        // The limiter from the first mixed frame on, so that its count of frames is the
        // device's: a cue sheet's frame numbers are positions in the recorded mix.
        if (limiter && format == AUDIO_S16SYS && channels > 0 && frequency > 0) {
            limiter->channels = channels;
            limiter->release = 1.0f / (kReleaseSeconds * float(frequency));
            limiter->gain = 1.0f;
            limiter->frames.store(0);
            Mix_SetPostMix(limitMix, limiter);
            limiting = true;
        }
        open = true;
        return true;
    }

    bool reopen() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        sdlAudio = true;
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        mixInit = true;
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0 ||
            !Mix_QuerySpec(&frequency, &format, &channels) || !convertsTo(frequency, format, channels)) {
            closeDevice();
            return false;
        }
        return true;
    }

    void closeDevice() {
        if (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_CloseAudio();
        if (mixInit) Mix_Quit();
        if (sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixInit = sdlAudio = false;
        frequency = channels = 0;
    }
};

}  // namespace

struct Audio::Impl {
    bool open = false;      // the mixer owns a device
    bool sdlAudio = false;  // we initialised SDL's audio subsystem
    bool mixInit = false;
    std::map<std::string, ChunkPtr> chunks;  // by resolved path
    MusicPtr music;
    std::string musicPath;           // resolved path of `music`
    std::set<std::string> reported;  // names already logged as missing or broken
    float effectsVolume = 1;
    float musicVolume = 1;
    Limiter limiter;
    bool limiting = false;
    double clock = 0;
    struct Start {
        double at = -1;
        int channel = -1;
    };
    std::map<Mix_Chunk*, Start> lastStart;
    bool suspended = false;
    bool effectsPaused = false;  // by the game
    std::thread opener;          // initInBackground's, until waited for
    bool unavailable = false;    // an opening found no usable device
    Opening opening;
    // A mix recorded by SDL's disk driver gets a cue sheet beside it: one line an effect,
    // "<game clock s> <frames mixed when asked> <file>", to find each effect in the file.
    std::unique_ptr<FILE, int (*)(FILE*)> cues{nullptr, &std::fclose};

    void cue(const std::string& file) {
        if (!cues) return;
        std::fprintf(cues.get(), "%.4f %lld %s\n", clock, limiter.frames.load(), file.c_str());
        std::fflush(cues.get());
    }

    // What the game asked for, kept in silent mode too.
    std::string lastEffect;
    float lastPan = 0;
    int effectsPlayed = 0;
    std::string currentMusic;
    bool musicRequested = false;
    bool musicPaused = false;

    void reportOnce(const std::string& name, const char* what) {
        if (reported.insert(name).second) ENGINE_LOG_WARN("audio: %s: %s", name.c_str(), what);
    }

    // Resolved path of `file`, or "" (logged once) when there is no such file.
    std::string resolve(const std::string& file) {
        std::string full = FileUtils::getInstance().fullPathForFilename(file);
        if (full.empty()) reportOnce(file, "no such file; skipped");
        return full;
    }

    Mix_Chunk* chunkFor(const std::string& file) {
        std::string full = resolve(file);
        if (full.empty()) return nullptr;
        auto it = chunks.find(full);
        if (it != chunks.end()) return it->second.get();
        ChunkPtr c(Mix_LoadWAV(full.c_str()));
        if (!c) {
            reportOnce(file, Mix_GetError());
            return nullptr;
        }
        return chunks.emplace(full, std::move(c)).first->second.get();
    }

    int copiesPlaying(Mix_Chunk* chunk) const {
        int n = 0;
        for (int c = 0; c < kMixChannels; ++c) n += Mix_Playing(c) && Mix_GetChunk(c) == chunk;
        return n;
    }

    // Takes over a device opened by `opening`: the mixer's set-up that follows from what
    // the game asked for so far.
    bool adopt() {
        for (const std::string& warning : opening.warnings) ENGINE_LOG_WARN("audio: %s", warning.c_str());
        sdlAudio = opening.sdlAudio;
        mixInit = opening.mixInit;
        open = opening.open;
        Opening done = std::exchange(opening, Opening{});
        if (!open) {
            // Said once; a later wish for sound does not knock again.
            unavailable = true;
            close();
            return false;
        }
        for (auto& [path, chunk] : done.loaded) chunks.emplace(path, std::move(chunk));
        for (const auto& [path, why] : done.failed) reportOnce(path, why.c_str());
        Mix_AllocateChannels(kMixChannels);
        Mix_Volume(-1, toMixVolume(effectsVolume, kEffectLevel));
        Mix_VolumeMusic(toMixVolume(musicVolume, kMusicLevel));
        limiting = done.limiting;
        if (!limiting) {
            ENGINE_LOG_WARN("audio: the device's format is not 16-bit; mixing without the limiter");
        }
        if (suspended) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver && std::string(driver) == "disk" && limiting) {
            const char* mix = std::getenv("SDL_DISKAUDIOFILE");
            const std::string sheet = std::string(mix && *mix ? mix : "sdlaudio.raw") + ".cues";
            cues.reset(std::fopen(sheet.c_str(), "w"));
            if (!cues) ENGINE_LOG_WARN("audio: cannot write the cue sheet %s", sheet.c_str());
        }
        return true;
    }

    // Waits for the worker of initInBackground, if one runs, and takes its device.
    void settle() {
        if (!opener.joinable()) return;
        opener.join();
        adopt();
    }

    void close() {
        settle();
        if (open) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            Mix_SetPostMix(nullptr, nullptr);
        }
        limiting = false;
        cues.reset();
        // The repeat window counts from the clock: a device opened again starts both afresh,
        // or a clock grown large would round a full window to a little less than one.
        lastStart.clear();
        clock = 0;
        // Free samples while the mixer is still open.
        chunks.clear();
        music.reset();
        musicPath.clear();
        if (open) Mix_CloseAudio();
        open = false;
        if (mixInit) Mix_Quit();
        mixInit = false;
        if (sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudio = false;
    }
};

Audio& Audio::getInstance() {
    static Audio instance;
    return instance;
}

Audio::Audio() : impl_(std::make_unique<Impl>()) {}

Audio::~Audio() { impl_->close(); }

bool Audio::init(bool mute) {
    Impl& d = *impl_;
    if (mute) {
        d.close();
        ENGINE_LOG_INFO("audio: muted; running silent");
        return false;
    }
    d.settle();
    if (d.open) return true;
    d.opening.sounds.clear();
    d.opening.limiter = &d.limiter;
    d.opening.run();
    return d.adopt();
}

void Audio::initInBackground(const std::vector<std::string>& effects) {
    Impl& d = *impl_;
    if (d.open || d.opener.joinable() || d.unavailable) return;
    d.opening.limiter = &d.limiter;
    // Paths are resolved here: the file search is the main thread's.
    d.opening.sounds.clear();
    for (const std::string& file : effects) {
        std::string full = d.resolve(file);
        if (!full.empty() && !d.chunks.count(full)) d.opening.sounds.push_back(std::move(full));
    }
#ifdef __EMSCRIPTEN__
    // No threads in the page; opening there is quick.
    d.opening.run();
    d.adopt();
#else
    prepareSdlForThreads();
    d.opener = std::thread([&opening = d.opening] {
        opening.run();
        SDL_TLSCleanup();  // the error text SDL keeps for this thread
    });
#endif
}

bool Audio::isLoaded(const std::string& file) const {
    Impl& d = *impl_;
    d.settle();
    const std::string full = FileUtils::getInstance().fullPathForFilename(file);
    return !full.empty() && d.chunks.count(full) != 0;
}

void Audio::waitForInit() { impl_->settle(); }

void Audio::shutdown() {
    impl_->close();
    impl_->unavailable = false;
}

bool Audio::isSilent() const {
    impl_->settle();
    return !impl_->open;
}

int Audio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    Impl& d = *impl_;
    d.settle();
    d.lastEffect = file;
    d.lastPan = pan == pan ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    ++d.effectsPlayed;
    if (!d.open) return -1;
    Mix_Chunk* chunk = d.chunkFor(file);
    if (!chunk) return -1;
    if (d.suspended) return -1;
    // Many pieces removed at once each ask for their sound: one sound, not a pile of them.
    Impl::Start& last = d.lastStart[chunk];
    if (!loop && last.channel >= 0 && Mix_GetChunk(last.channel) == chunk && Mix_Playing(last.channel) &&
        (d.clock - last.at < kRepeatWindow || d.copiesPlaying(chunk) >= kMaxCopies)) {
        d.cue(file);
        return last.channel;
    }
    // The channel is chosen first, so its level and panning are set before it sounds.
    int channel = 0;
    while (channel < kMixChannels && Mix_Playing(channel)) ++channel;
    if (channel == kMixChannels) {
        // All channels busy: this effect is dropped, the next one may find room.
        ENGINE_LOG_DEBUG("audio: %s not played: every channel is busy", file.c_str());
        return -1;
    }
    Mix_Volume(channel, toMixVolume(d.effectsVolume * clampVolume(gain), kEffectLevel));
    // A channel keeps the panning of the effect before: set every time (255 on both sides
    // takes the panning off).
    const auto side = [](float p) {
        return static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    };
    Mix_SetPanning(channel, side(-d.lastPan), side(d.lastPan));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        ENGINE_LOG_DEBUG("audio: %s not played: %s", file.c_str(), Mix_GetError());
        return -1;
    }
    d.cue(file);
    last = {d.clock, channel};
    return channel;
}

void Audio::advanceClock(double seconds) {
    if (seconds > 0) impl_->clock += seconds;
}

void Audio::suspend() {
    Impl& d = *impl_;
    if (d.suspended) return;
    d.suspended = true;
    if (!d.open) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void Audio::unsuspend() {
    Impl& d = *impl_;
    if (!d.suspended) return;
    d.suspended = false;
    if (!d.open) return;
    if (!d.effectsPaused) Mix_Resume(-1);
    if (d.musicRequested && !d.musicPaused) Mix_ResumeMusic();
}

bool Audio::isSuspended() const { return impl_->suspended; }

long Audio::clippedBeforeLimiter() const { return impl_->limiter.clippedIn.load(); }

long Audio::clippedOutput() const { return impl_->limiter.clippedOut.load(); }

void Audio::stopAllEffects() {
    if (impl_->open) Mix_HaltChannel(-1);
}

void Audio::pauseAllEffects() {
    impl_->effectsPaused = true;
    if (impl_->open) Mix_Pause(-1);
}

void Audio::resumeAllEffects() {
    impl_->effectsPaused = false;
    if (impl_->open && !impl_->suspended) Mix_Resume(-1);
}

void Audio::setEffectsVolume(float v) {
    impl_->effectsVolume = clampVolume(v);
    if (impl_->open) Mix_Volume(-1, toMixVolume(impl_->effectsVolume, kEffectLevel));
}

float Audio::getEffectsVolume() const { return impl_->effectsVolume; }

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    Impl& d = *impl_;
    d.currentMusic = file;
    d.musicRequested = true;
    d.musicPaused = false;
    d.settle();
    if (!d.open) return;
    Mix_HaltMusic();
    std::string full = d.resolve(file);
    if (full.empty()) {
        d.music.reset();
        d.musicPath.clear();
        return;
    }
    if (!d.music || d.musicPath != full) {
        d.music.reset();
        d.musicPath.clear();
        MusicPtr m(Mix_LoadMUS(full.c_str()));
        if (!m) {
            d.reportOnce(file, Mix_GetError());
            return;
        }
        d.music = std::move(m);
        d.musicPath = full;
    }
    // 1 means "play once" to the mixer, -1 forever.
    if (Mix_PlayMusic(d.music.get(), loop ? -1 : 1) != 0) d.reportOnce(file, Mix_GetError());
    if (d.suspended) Mix_PauseMusic();
}

void Audio::stopBackgroundMusic() {
    Impl& d = *impl_;
    d.currentMusic.clear();
    d.musicRequested = false;
    d.musicPaused = false;
    if (d.open) Mix_HaltMusic();
}

void Audio::pauseBackgroundMusic() {
    Impl& d = *impl_;
    if (d.musicRequested) d.musicPaused = true;
    if (d.open) Mix_PauseMusic();
}

void Audio::resumeBackgroundMusic() {
    Impl& d = *impl_;
    d.musicPaused = false;
    if (d.open && !d.suspended) Mix_ResumeMusic();
}

bool Audio::isBackgroundMusicPlaying() const {
    const Impl& d = *impl_;
    if (d.open) return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    return d.musicRequested && !d.musicPaused;
}

void Audio::setBackgroundMusicVolume(float v) {
    impl_->musicVolume = clampVolume(v);
    if (impl_->open) Mix_VolumeMusic(toMixVolume(impl_->musicVolume, kMusicLevel));
}

float Audio::getBackgroundMusicVolume() const { return impl_->musicVolume; }

const std::string& Audio::lastEffect() const { return impl_->lastEffect; }

float Audio::lastPan() const { return impl_->lastPan; }

int Audio::effectsPlayed() const { return impl_->effectsPlayed; }

const std::string& Audio::currentMusic() const { return impl_->currentMusic; }

bool Audio::isMusicPaused() const { return impl_->musicPaused; }

void Audio::resetRecord() {
    Impl& d = *impl_;
    d.lastEffect.clear();
    d.lastPan = 0;
    d.effectsPlayed = 0;
    d.currentMusic.clear();
    d.musicRequested = false;
    d.musicPaused = false;
}

}  // namespace engine

// Encodes baked sounds as Ogg Vorbis (mono or stereo) or MP3 (mono).
#pragma once

#include <filesystem>

#include "Sound.h"

void writeOgg(const Sound& sound, const std::filesystem::path& file, float quality = 0.4f);
void writeMp3(const Sound& sound, const std::filesystem::path& file);
// Picks the encoder by the file's extension (.ogg or .mp3).
void writeSound(const Sound& sound, const std::filesystem::path& file, float oggQuality = 0.4f);

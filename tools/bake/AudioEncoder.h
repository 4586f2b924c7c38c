// Encodes mono 44.1 kHz float samples (-1..1) as Ogg Vorbis or MP3.
#pragma once

#include <filesystem>
#include <vector>

constexpr int kSampleRate = 44100;

void writeOgg(const std::vector<float>& samples, const std::filesystem::path& file, float quality = 0.4f);
void writeMp3(const std::vector<float>& samples, const std::filesystem::path& file);
// Picks the encoder by the file's extension (.ogg or .mp3).
void writeSound(const std::vector<float>& samples, const std::filesystem::path& file, float oggQuality = 0.4f);

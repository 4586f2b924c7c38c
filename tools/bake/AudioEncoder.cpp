#include "AudioEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

namespace fs = std::filesystem;

namespace {

std::ofstream openOut(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return out;
}

// libvorbis state, released in reverse order of creation.
struct VorbisState {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    VorbisState() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~VorbisState() {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    VorbisState(const VorbisState&) = delete;
    VorbisState& operator=(const VorbisState&) = delete;
};

void writePages(ogg_stream_state& stream, std::ofstream& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

}  // namespace

void writeOgg(const std::vector<float>& samples, const fs::path& file, float quality) {
    std::ofstream out = openOut(file);
    VorbisState v;
    if (vorbis_encode_init_vbr(&v.info, 1, kSampleRate, quality))
        throw std::runtime_error("vorbis encoder refuses the settings");
    vorbis_comment_add_tag(&v.comment, "ENCODER", "bonbon bake");
    vorbis_analysis_init(&v.dsp, &v.info);
    vorbis_block_init(&v.dsp, &v.block);
    ogg_stream_init(&v.stream, 0x626f6e62);  // fixed serial keeps the output reproducible

    ogg_packet header, comment, codebooks;
    vorbis_analysis_headerout(&v.dsp, &v.comment, &header, &comment, &codebooks);
    ogg_stream_packetin(&v.stream, &header);
    ogg_stream_packetin(&v.stream, &comment);
    ogg_stream_packetin(&v.stream, &codebooks);
    writePages(v.stream, out, true);

    const size_t chunk = 4096;
    bool done = false;
    for (size_t pos = 0; !done;) {
        const size_t n = std::min(chunk, samples.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&v.dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&v.dsp, static_cast<int>(n));
            std::memcpy(buffer[0], samples.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&v.dsp, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&v.dsp, &v.block) == 1) {
            vorbis_analysis(&v.block, nullptr);
            vorbis_bitrate_addblock(&v.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&v.dsp, &packet)) {
                ogg_stream_packetin(&v.stream, &packet);
                writePages(v.stream, out, false);
                if (packet.e_o_s) done = true;
            }
        }
        if (n == 0) done = true;
    }
    writePages(v.stream, out, true);
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void writeMp3(const std::vector<float>& samples, const fs::path& file) {
    std::ofstream out = openOut(file);
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), &lame_close);
    if (!lame) throw std::runtime_error("LAME does not start");
    lame_set_in_samplerate(lame.get(), kSampleRate);
    lame_set_out_samplerate(lame.get(), kSampleRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_default);
    lame_set_VBR_quality(lame.get(), 4);
    if (lame_init_params(lame.get()) < 0) throw std::runtime_error("LAME refuses the settings");

    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200);
    int bytes = lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), static_cast<int>(pcm.size()), mp3.data(),
                                   static_cast<int>(mp3.size()));
    if (bytes < 0) throw std::runtime_error("LAME failed on " + file.string());
    out.write(reinterpret_cast<const char*>(mp3.data()), bytes);
    bytes = lame_encode_flush(lame.get(), mp3.data(), static_cast<int>(mp3.size()));
    if (bytes < 0) throw std::runtime_error("LAME failed on " + file.string());
    out.write(reinterpret_cast<const char*>(mp3.data()), bytes);
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void writeSound(const std::vector<float>& samples, const fs::path& file) {
    if (file.extension() == ".mp3")
        writeMp3(samples, file);
    else
        writeOgg(samples, file);
}

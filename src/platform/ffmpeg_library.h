// FFmpeg's functions as the movie decoder calls them, from libavformat, libavcodec, libavutil, libswscale
// and libswresample, opened at the first movie (runtime_library.h). For the platform layer's movie code.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/runtime_library.h"

namespace platform {

#define MORV_FFMPEG_FUNCTIONS(X)                                                                              \
  X(av_channel_layout_compare) X(av_channel_layout_copy) X(av_channel_layout_uninit) X(av_find_best_stream)   \
  X(av_frame_alloc) X(av_frame_clone) X(av_frame_free) X(av_frame_unref) X(av_free) X(av_freep)               \
  X(av_log_set_level) X(av_malloc) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_read_frame)   \
  X(av_rescale_q) X(avcodec_alloc_context3) X(avcodec_free_context) X(avcodec_open2)                          \
  X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_send_packet) X(avformat_alloc_context)  \
  X(avformat_close_input) X(avformat_find_stream_info) X(avformat_open_input) X(avio_alloc_context)           \
  X(avio_context_free) X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init)   \
  X(sws_freeContext) X(sws_getCachedContext) X(sws_scale)

struct FfmpegFunctions {
  MORV_FFMPEG_FUNCTIONS(MORV_RUNTIME_MEMBER)
};

// The functions, the libraries opened (and their log silenced) at the first call; null when they cannot
// be opened or lack a function, which is said once. Any thread; the functions stay valid to the end.
const FfmpegFunctions* Ffmpeg();

}  // namespace platform

// MovieDecoder over FFmpeg's libraries, and MoviePlayback's thread.
#include "platform/movie.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/audio.h"
#include "platform/audio_stream.h"
#include "platform/ffmpeg_library.h"
#include "platform/present.h"
#include "platform/present_store.h"

namespace platform {
namespace {

constexpr int MaxPictureSide = 8192;
constexpr int IoBufferBytes = 32 * 1024;
// A picture without a time follows the one before by this much (ms).
constexpr int64_t DefaultPictureMs = 40;
// The ring of decoded sound: two seconds.
constexpr uint32_t SoundRingFrames = 2 * MixRate;
// Before the first picture shows, its sound is buffered for this long, so that the movie's sound does not
// begin with a gap; at most StartSoundWaitMs is waited for it.
constexpr uint32_t StartSoundFrames = MixRate / 5;
constexpr uint32_t StartSoundWaitMs = 1000;
// Longest wait for the sound to play out after the last picture (ms), beyond what is buffered.
constexpr uint32_t DrainMarginMs = 1000;
// Pictures decoded ahead of their time (kept as decoded, converted when shown): as many as fit in 96 MiB,
// at least 8. Files often carry their
// pictures up to a second or more before the sound of the same moment, and the sound must be decoded in
// time.
constexpr size_t QueuedPictureBytes = size_t{96} << 20;
constexpr size_t MinQueuedPictures = 8;

struct MemoryInput {
  std::vector<uint8_t> bytes;
  size_t position = 0;
};

int ReadMemory(void* opaque, uint8_t* buffer, int size) {
  auto* input = static_cast<MemoryInput*>(opaque);
  const size_t left = input->bytes.size() - input->position;
  if (left == 0) return AVERROR_EOF;
  const size_t count = std::min(left, static_cast<size_t>(std::max(size, 0)));
  std::memcpy(buffer, input->bytes.data() + input->position, count);
  input->position += count;
  return static_cast<int>(count);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
  auto* input = static_cast<MemoryInput*>(opaque);
  const auto size = static_cast<int64_t>(input->bytes.size());
  if ((whence & AVSEEK_SIZE) != 0) return size;
  int64_t target = offset;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: target += static_cast<int64_t>(input->position); break;
    case SEEK_END: target += size; break;
    default: return -1;
  }
  if (target < 0 || target > size) return -1;
  input->position = static_cast<size_t>(target);
  return target;
}

AVCodecContext* OpenDecoder(const FfmpegFunctions& av, AVFormatContext* format, AVMediaType type, int& streamIndex) {
  const AVCodec* codec = nullptr;
  streamIndex = av.av_find_best_stream(format, type, -1, -1, &codec, 0);
  if (streamIndex < 0 || codec == nullptr) return nullptr;
  AVCodecContext* context = av.avcodec_alloc_context3(codec);
  if (context == nullptr) return nullptr;
  if (av.avcodec_parameters_to_context(context, format->streams[streamIndex]->codecpar) < 0) {
    av.avcodec_free_context(&context);
    return nullptr;
  }
  // One thread: the decoder already runs on a thread of its own, ahead of the pictures' times, and the
  // movies of games are small; FFmpeg's pool of slice threads would add threads whose hand-overs (atomics
  // in a library built without ThreadSanitizer) the race checker cannot see.
  context->thread_count = 1;
  if (av.avcodec_open2(context, codec, nullptr) < 0) {
    av.avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

// Converts the picture to width × height 0x00RRGGBB pixels with the scaler (made or remade for them).
bool ConvertPicture(const FfmpegFunctions& av, const AVFrame* frame, int width, int height, SwsContext*& scaler,
                    std::vector<uint32_t>& pixels) {
  if (frame->width <= 0 || frame->height <= 0 || frame->width > MaxPictureSide || frame->height > MaxPictureSide ||
      width <= 0 || height <= 0 || width > MaxPictureSide || height > MaxPictureSide)
    return false;
  // BGRA rather than BGR0: the library has a fast converter from the usual YUV formats to it at the same
  // size, and none to BGR0. The alpha byte it writes stays: a presented frame's top byte is never shown.
  scaler = av.sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (scaler == nullptr) return false;
  pixels.resize(size_t(width) * size_t(height));
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
  int pitches[4] = {width * 4, 0, 0, 0};
  return av.sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches) > 0;
}

// A scaler made on a thread, freed when the thread ends (FFmpeg's libraries are open then: they stay open).
struct ScalerOfThread {
  SwsContext* scaler = nullptr;
  ~ScalerOfThread() {
    if (scaler != nullptr) Ffmpeg()->sws_freeContext(scaler);
  }
};

// The picture as a planar picture for a window to draw as it is, when it is 8-bit 4:2:0 (what MPEG-1 and
// most movies decode to); null otherwise. Takes the picture over.
std::shared_ptr<const PlanarPicture> AsPlanar(const FfmpegFunctions& av, AVFrame* frame) {
  const auto format = static_cast<AVPixelFormat>(frame->format);
  if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P) return nullptr;
  for (int plane = 0; plane < 3; ++plane)
    if (frame->data[plane] == nullptr || frame->linesize[plane] <= 0) return nullptr;
  // The functions' table lives to the end of the process.
  std::shared_ptr<AVFrame> owned(frame, [&av](AVFrame* picture) { av.av_frame_free(&picture); });
  auto planar = std::make_shared<PlanarPicture>();
  planar->width = frame->width;
  planar->height = frame->height;
  for (int plane = 0; plane < 3; ++plane) {
    planar->planes[plane] = frame->data[plane];
    planar->pitches[plane] = frame->linesize[plane];
  }
  // The pixels' converter reads a yuvj picture as full range and any other as 16-235, as the windows do.
  planar->fullRange = format == AV_PIX_FMT_YUVJ420P;
  planar->toPixels = [&av, owned](int width, int height, std::vector<uint32_t>& pixels) {
    thread_local ScalerOfThread scaler;
    return ConvertPicture(av, owned.get(), width, height, scaler.scaler, pixels);
  };
  return planar;
}

}  // namespace

struct MovieDecoder::Impl {
  explicit Impl(const FfmpegFunctions& functions) : av(functions) {}

  const FfmpegFunctions& av;
  std::unique_ptr<MemoryInput> memory;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoStream = -1;
  int audioStream = -1;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  int resamplerRate = 0;
  int resamplerFormat = -1;
  AVChannelLayout resamplerLayout{};
  int width = 0;   // pictures' output size
  int height = 0;
  std::mutex queueMutex;        // guards queued and the conversion
  std::deque<AVFrame*> queued;  // decoded pictures not yet taken
  bool videoDone = false;
  bool audioDone = false;
  bool flushed = false;
  int64_t lastTimeMs = -DefaultPictureMs;

  ~Impl() {
    for (AVFrame* picture : queued) av.av_frame_free(&picture);
    av.sws_freeContext(scaler);
    av.swr_free(&resampler);
    av.av_channel_layout_uninit(&resamplerLayout);
    av.av_frame_free(&frame);
    av.av_packet_free(&packet);
    av.avcodec_free_context(&video);
    av.avcodec_free_context(&audio);
    av.avformat_close_input(&format);
    if (io != nullptr) {
      av.av_freep(&io->buffer);
      av.avio_context_free(&io);
    }
  }

  bool Open(const char* path) {
    if (memory != nullptr) {
      auto* buffer = static_cast<uint8_t*>(av.av_malloc(IoBufferBytes));
      if (buffer == nullptr) return false;
      io = av.avio_alloc_context(buffer, IoBufferBytes, 0, memory.get(), ReadMemory, nullptr, SeekMemory);
      if (io == nullptr) {
        av.av_free(buffer);
        return false;
      }
      format = av.avformat_alloc_context();
      if (format == nullptr) return false;
      format->pb = io;
      format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    if (av.avformat_open_input(&format, path, nullptr, nullptr) < 0) return false;  // frees format on failure
    if (av.avformat_find_stream_info(format, nullptr) < 0) return false;
    video = OpenDecoder(av, format, AVMEDIA_TYPE_VIDEO, videoStream);
    if (video == nullptr || video->width <= 0 || video->height <= 0 || video->width > MaxPictureSide ||
        video->height > MaxPictureSide)
      return false;
    audio = OpenDecoder(av, format, AVMEDIA_TYPE_AUDIO, audioStream);
    if (audio == nullptr) audioDone = true;
    width = video->width;
    height = video->height;
    packet = av.av_packet_alloc();
    frame = av.av_frame_alloc();
    return packet != nullptr && frame != nullptr;
  }

  int64_t PictureTime() {
    const AVStream* stream = format->streams[videoStream];
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return lastTimeMs + DefaultPictureMs;
    if (stream->start_time != AV_NOPTS_VALUE) pts -= stream->start_time;
    return av.av_rescale_q(pts, stream->time_base, AVRational{1, 1000});
  }

  bool Resample(std::vector<int16_t>& sound) {
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0) return false;
    if (resampler == nullptr || frame->sample_rate != resamplerRate || frame->format != resamplerFormat ||
        av.av_channel_layout_compare(&frame->ch_layout, &resamplerLayout) != 0) {
      av.swr_free(&resampler);
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      if (av.swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, MixRate, &frame->ch_layout,
                              static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
          av.swr_init(resampler) < 0) {
        av.swr_free(&resampler);
        return false;
      }
      resamplerRate = frame->sample_rate;
      resamplerFormat = frame->format;
      av.av_channel_layout_uninit(&resamplerLayout);
      if (av.av_channel_layout_copy(&resamplerLayout, &frame->ch_layout) < 0) return false;
    }
    const int room = av.swr_get_out_samples(resampler, frame->nb_samples);
    if (room <= 0) return false;
    const size_t old = sound.size();
    sound.resize(old + size_t(room) * 2);
    auto* out = reinterpret_cast<uint8_t*>(sound.data() + old);
    const int got = av.swr_convert(resampler, &out, room, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    sound.resize(old + size_t(std::max(got, 0)) * 2);
    return got > 0;
  }

  Item Next(int64_t& timeMs, std::vector<int16_t>& sound) {
    for (;;) {
      if (!videoDone) {
        const int result = av.avcodec_receive_frame(video, frame);
        if (result == 0) {
          timeMs = PictureTime();
          const bool usable = frame->width > 0 && frame->height > 0 && frame->width <= MaxPictureSide &&
                              frame->height <= MaxPictureSide;
          AVFrame* picture = usable ? av.av_frame_clone(frame) : nullptr;
          av.av_frame_unref(frame);
          if (picture == nullptr) continue;
          {
            std::lock_guard guard(queueMutex);
            queued.push_back(picture);
          }
          lastTimeMs = timeMs;
          return Item::Picture;
        }
        if (result != AVERROR(EAGAIN)) videoDone = true;
      }
      if (!audioDone) {
        const int result = av.avcodec_receive_frame(audio, frame);
        if (result == 0) {
          const bool resampled = Resample(sound);
          av.av_frame_unref(frame);
          if (resampled) return Item::Sound;
          continue;
        }
        if (result != AVERROR(EAGAIN)) audioDone = true;
      }
      if (videoDone && audioDone) return Item::End;
      if (flushed) return Item::End;  // a decoder that answers neither a frame nor its end
      const int read = av.av_read_frame(format, packet);
      if (read < 0) {
        if (!videoDone) av.avcodec_send_packet(video, nullptr);
        if (!audioDone) av.avcodec_send_packet(audio, nullptr);
        flushed = true;
        continue;
      }
      // A damaged packet is refused by its decoder and skipped.
      if (packet->stream_index == videoStream && !videoDone) {
        (void)av.avcodec_send_packet(video, packet);
      } else if (packet->stream_index == audioStream && !audioDone) {
        (void)av.avcodec_send_packet(audio, packet);
      }
      av.av_packet_unref(packet);
    }
  }
};

MovieDecoder::MovieDecoder(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::OpenFile(const std::string& path, std::unique_ptr<MovieDecoder>& out) {
  const FfmpegFunctions* av = Ffmpeg();
  if (av == nullptr) return false;
  auto impl = std::make_unique<Impl>(*av);
  if (!impl->Open(path.c_str())) return false;
  out.reset(new MovieDecoder(std::move(impl)));
  return true;
}

bool MovieDecoder::OpenMemory(std::vector<uint8_t> bytes, std::unique_ptr<MovieDecoder>& out) {
  const FfmpegFunctions* av = Ffmpeg();
  if (av == nullptr) return false;
  auto impl = std::make_unique<Impl>(*av);
  impl->memory = std::make_unique<MemoryInput>();
  impl->memory->bytes = std::move(bytes);
  if (!impl->Open(nullptr)) return false;
  out.reset(new MovieDecoder(std::move(impl)));
  return true;
}

int MovieDecoder::Width() const { return impl->video->width; }
bool MovieDecoder::HasSound() const { return impl->audio != nullptr; }
int MovieDecoder::Height() const { return impl->video->height; }

void MovieDecoder::SetPictureSize(int width, int height) {
  std::lock_guard guard(impl->queueMutex);
  impl->width = std::clamp(width, 1, MaxPictureSide);
  impl->height = std::clamp(height, 1, MaxPictureSide);
}

MovieDecoder::Item MovieDecoder::Next(int64_t& timeMs, std::vector<int16_t>& sound) {
  return impl->Next(timeMs, sound);
}

bool MovieDecoder::TakePicture(std::vector<uint32_t>& pixels) {
  std::lock_guard guard(impl->queueMutex);
  if (impl->queued.empty()) return false;
  AVFrame* picture = impl->queued.front();
  impl->queued.pop_front();
  const bool converted = ConvertPicture(impl->av, picture, impl->width, impl->height, impl->scaler, pixels);
  impl->av.av_frame_free(&picture);
  return converted;
}

std::shared_ptr<Frame> MovieDecoder::TakeFrame() {
  int width = 0;
  int height = 0;
  {
    std::lock_guard guard(impl->queueMutex);
    if (impl->queued.empty()) return nullptr;
    width = impl->width;
    height = impl->height;
    std::shared_ptr<const PlanarPicture> planar = AsPlanar(impl->av, impl->queued.front());
    if (planar != nullptr) {
      impl->queued.pop_front();
      auto frame = std::make_shared<Frame>();
      frame->width = width;
      frame->height = height;
      frame->planar = std::move(planar);
      return frame;
    }
  }
  // Any other form is converted to pixels now, straight into the frame that is presented.
  std::shared_ptr<Frame> frame = FrameToMake(width, height);
  if (frame == nullptr) return nullptr;
  if (!TakePicture(frame->pixels)) return nullptr;
  return frame;
}

size_t MovieDecoder::QueuedPictures() {
  std::lock_guard guard(impl->queueMutex);
  return impl->queued.size();
}

// Two threads play a movie: the decoder runs ahead, filling the sound ring and a short queue of decoded
// pictures, and the presenter shows each picture at its time. Apart, a file whose pictures come well
// before their sound in the stream still has its sound decoded in time.
struct MoviePlayback::Impl {
  using Clock = std::chrono::steady_clock;

  std::unique_ptr<MovieDecoder> decoder;
  WindowHandle window = nullptr;
  int width = 0;
  int height = 0;
  FrameRing ring{SoundRingFrames};
  std::unique_ptr<AudioStream> stream;
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};
  std::atomic<bool> stopRequested{false};

  std::mutex mutex;  // guards what follows
  std::condition_variable changed;
  std::deque<int64_t> pictures;  // the times of the pictures queued in the decoder
  size_t maxQueuedPictures = MinQueuedPictures;
  bool decodingEnded = false;
  std::atomic<bool> clockRunning{false};
  Clock::time_point clockStart;

  std::thread decoderThread;
  std::thread presenterThread;

  // The movie's time starts now, and its sound with it. The caller holds mutex.
  void BeginClockLocked() {
    if (clockRunning) return;
    clockRunning = true;
    clockStart = Clock::now();
    if (stream != nullptr) (void)stream->Play();
  }

  // Waits until ms after the clock's start; false when asked to stop.
  bool SleepUntil(int64_t ms) {
    std::unique_lock guard(mutex);
    return !changed.wait_until(guard, clockStart + std::chrono::milliseconds(std::max<int64_t>(ms, 0)),
                               [this] { return stopRequested.load(); });
  }

  void Decode() {
    decoder->SetPictureSize(width, height);
    std::vector<int16_t> sound;
    while (!stopRequested) {
      int64_t timeMs = 0;
      const MovieDecoder::Item item = decoder->Next(timeMs, sound);
      if (item == MovieDecoder::Item::Sound) {
        const auto frames = static_cast<uint32_t>(sound.size() / 2);
        if (stream != nullptr) {
          // Sound far ahead of the first picture starts the clock rather than filling the ring for ever.
          if (ring.Buffered() + frames > SoundRingFrames) {
            std::lock_guard guard(mutex);
            BeginClockLocked();
          }
          if (!ring.Write(sound.data(), frames)) break;
          if (!clockRunning) NotifyChanged();  // the presenter may wait for the first sound
        }
        sound.clear();
        continue;
      }
      if (item == MovieDecoder::Item::End) break;
      std::unique_lock guard(mutex);
      pictures.push_back(timeMs);
      changed.notify_all();
      changed.wait(guard, [this] { return stopRequested || pictures.size() < maxQueuedPictures; });
    }
    std::lock_guard guard(mutex);
    decodingEnded = true;
    changed.notify_all();
  }

  void Present() {
    int64_t firstMs = -1;
    int64_t lastMs = 0;
    int64_t pictureMs = DefaultPictureMs;
    for (;;) {
      int64_t timeMs = 0;
      {
        std::unique_lock guard(mutex);
        changed.wait(guard, [this] { return stopRequested || decodingEnded || !pictures.empty(); });
        if (stopRequested) break;
        if (pictures.empty()) {
          guard.unlock();
          // The end: the last picture stays for its time, and the sound plays out.
          if (firstMs >= 0 && !SleepUntil(lastMs - firstMs + pictureMs)) break;
          if (stream != nullptr && clockRunning)
            (void)ring.WaitDrained(ring.Buffered() * 1000 / MixRate + DrainMarginMs);
          break;
        }
        timeMs = pictures.front();
        if (firstMs < 0) {
          firstMs = timeMs;
          // The decoder runs on meanwhile; it stops only when the pictures' queue is full.
          if (stream != nullptr && decoder->HasSound())
            changed.wait_for(guard, std::chrono::milliseconds(StartSoundWaitMs), [this] {
              return stopRequested || decodingEnded || clockRunning || ring.Buffered() >= StartSoundFrames ||
                     pictures.size() >= maxQueuedPictures;
            });
          if (stopRequested) break;
          BeginClockLocked();
        }
      }
      if (timeMs > lastMs && lastMs > firstMs) pictureMs = timeMs - lastMs;
      if (!SleepUntil(timeMs - firstMs)) break;
      lastMs = std::max(lastMs, timeMs);
      std::shared_ptr<Frame> frame = decoder->TakeFrame();
      {
        std::lock_guard guard(mutex);
        pictures.pop_front();
      }
      changed.notify_all();
      if (frame == nullptr) continue;
      PresentMadeFrame(window, std::move(frame));
      if (!started.exchange(true)) NotifyChanged();
    }
    ended = true;
    NotifyChanged();
  }

  void NotifyChanged() {
    { std::lock_guard guard(mutex); }
    changed.notify_all();
  }
};

MoviePlayback::MoviePlayback(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

std::unique_ptr<MoviePlayback> MoviePlayback::Start(std::unique_ptr<MovieDecoder> decoder, WindowHandle window,
                                                    int width, int height) {
  auto impl = std::make_unique<Impl>();
  impl->decoder = std::move(decoder);
  impl->window = window;
  impl->width = std::clamp(width, 1, MaxPictureSide);
  impl->height = std::clamp(height, 1, MaxPictureSide);
  impl->maxQueuedPictures = std::max(
      MinQueuedPictures, QueuedPictureBytes / (size_t(impl->decoder->Width()) * size_t(impl->decoder->Height()) * 2));
  Impl* raw = impl.get();
  if (!AudioStream::Create([raw](int16_t* samples, uint32_t frames) { return raw->ring.Read(samples, frames); },
                           impl->stream))
    impl->stream.reset();
  impl->decoderThread = std::thread([raw] { raw->Decode(); });
  impl->presenterThread = std::thread([raw] { raw->Present(); });
  return std::unique_ptr<MoviePlayback>(new MoviePlayback(std::move(impl)));
}

MoviePlayback::~MoviePlayback() {
  {
    std::lock_guard guard(impl->mutex);
    impl->stopRequested = true;
  }
  impl->changed.notify_all();
  impl->ring.Cancel();
  if (impl->decoderThread.joinable()) impl->decoderThread.join();
  if (impl->presenterThread.joinable()) impl->presenterThread.join();
  impl->stream.reset();
  impl.reset();
  // The decoder's frames were allocated by its own threads, in allocator arenas of their own, which keep
  // the freed pages after those threads have ended: the movie's memory goes back to the system here.
  malloc_trim(0);
}

bool MoviePlayback::Started() const { return impl->started; }
bool MoviePlayback::Ended() const { return impl->ended; }

bool MoviePlayback::WaitStartedOrEnded(uint32_t ms) {
  std::unique_lock guard(impl->mutex);
  return impl->changed.wait_for(guard, std::chrono::milliseconds(ms),
                                [this] { return impl->started.load() || impl->ended.load(); });
}

void MoviePlayback::SetAttenuation(int32_t attenuation) {
  if (impl->stream != nullptr) impl->stream->SetAttenuation(attenuation);
}

}  // namespace platform

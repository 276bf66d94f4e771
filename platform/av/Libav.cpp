/*
 * Quiets FFmpeg's logging, turns its error codes into text, and converts decoded frames to another
 * size and pixel format. A conversion goes from the source frame through the scaler into an
 * aligned temporary frame, then row by row into the caller's vectors. The caller keeps the scaler
 * between calls and has to free it.
 */
#include "platform/av/Libav.h"

extern "C" {
#include <libavutil/common.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>
#include <mutex>

namespace platform::av {

void quietLibav()
{
    // The log level is one setting for the whole process, so it is set once however many threads
    // arrive here.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool scaleFrame(SwsContext*& scaler, const AVFrame& source, int width, int height, AVPixelFormat format,
                const std::vector<std::vector<uint8_t>*>& planes, std::string& error)
{
    const AVPixFmtDescriptor* described = av_pix_fmt_desc_get(format);
    // Every plane needs its own vector: YUV420P takes three, packed RGBA one.
    if (!described || width <= 0 || height <= 0 || planes.size() != size_t(av_pix_fmt_count_planes(format))) {
        error = "cannot convert the picture";
        return false;
    }
    // The cached call frees the old scaler when sizes or formats differ, so its result must
    // replace the caller's pointer.
    scaler = sws_getCachedContext(scaler, source.width, source.height, AVPixelFormat(source.format), width, height, format,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) {
        error = "cannot convert the picture";
        return false;
    }
    const std::unique_ptr<AVFrame, void (*)(AVFrame*)> scaled(av_frame_alloc(), [](AVFrame* frame) { av_frame_free(&frame); });
    if (!scaled) {
        error = "out of memory";
        return false;
    }
    scaled->format = format;
    scaled->width = width;
    scaled->height = height;
    if (const int made = av_frame_get_buffer(scaled.get(), 64); made < 0) {
        error = "cannot convert the picture: " + errorText(made);
        return false;
    }
    const int rows = sws_scale(scaler, source.data, source.linesize, 0, source.height, scaled->data, scaled->linesize);
    if (rows != height) {
        error = rows < 0 ? "cannot convert the picture: " + errorText(rows) : "the picture came out incomplete";
        return false;
    }
    // FFmpeg's rows may be longer than their pixels: 100 one-byte pixels aligned to 64 take at
    // least 128 bytes, of which 100 are copied.
    for (size_t plane = 0; plane < planes.size(); ++plane) {
        const int rowBytes = av_image_get_linesize(format, width, int(plane));
        const bool chroma = plane == 1 || plane == 2;
        // Rounds up, so an odd height keeps its last chroma row: 5 rows in 4:2:0 give 3.
        const int planeRows = chroma ? AV_CEIL_RSHIFT(height, described->log2_chroma_h) : height;
        if (rowBytes <= 0) {
            error = "cannot convert the picture";
            return false;
        }
        std::vector<uint8_t>& out = *planes[plane];
        out.resize(size_t(rowBytes) * planeRows);
        for (int row = 0; row < planeRows; ++row)
            std::copy_n(scaled->data[plane] + size_t(row) * scaled->linesize[plane], rowBytes, out.data() + size_t(row) * rowBytes);
    }
    return true;
}

} // namespace platform::av

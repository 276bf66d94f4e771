/*
 * Collects helpers for colours, images, cached files, user data and lesson dates that read no
 * members of the object. What has to last goes to the caches folder or the user defaults. The
 * picture functions all build their path from picturesPath and picturesName, so a save, a check
 * and a read meet at the same file. The lesson functions work in one fixed time zone and turn
 * malformed text into an empty or zero result instead of an error.
 */
#include "common/QXData.h"

#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using platform::FileManager;

namespace {

// Lesson dates are reckoned in one zone whatever the device's, so a course shows the same days
// everywhere.
constexpr const char* kLessonTimeZone = "Asia/Shanghai";
// Sunday first, as the calendar counts weekdays from 1.
constexpr const char* kWeekdayNames[] = {"天", "一", "二", "三", "四", "五", "六"};

// A position past the end or a character that is no hex digit counts as 0, so a short or odd code
// still gives a colour.
int hexDigit(const std::string& code, size_t index)
{
    if (index >= code.size())
        return 0;
    const char c = code[index];
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= '0' && c <= '9')
        return c - '0';
    return 0;
}

platform::Color colorFromCode(const std::string& code, double alpha)
{
    // Two digits make one channel: "198985" gives 25, 137 and 133, each divided by 255. Digits are
    // read from position 0, so the code must come without a leading sign.
    auto channel = [&](size_t first) { return (hexDigit(code, first) * 16 + hexDigit(code, first + 1)) / 255.0; };
    return platform::Color::rgb(channel(0), channel(2), channel(4), alpha);
}

std::shared_ptr<platform::Image> screenWideImage(platform::Color color, double height)
{
    return platform::Image::solidColor(color, {platform::Screen::main().bounds().width(), height}, 1);
}

// Where the stored pixel (sx, sy) comes from for each output pixel of the upright picture.
void uprightSource(platform::ImageOrientation orientation, int x, int y, int w, int h, int& sx, int& sy)
{
    using O = platform::ImageOrientation;
    // For the four orientations that turn the picture on its side, x runs over the stored height
    // and y over the stored width. With Right and a stored 4 by 3 picture, output (0, 0) reads
    // stored (0, 2), the bottom-left pixel.
    switch (orientation) {
    case O::Up: sx = x; sy = y; break;
    case O::Down: sx = w - 1 - x; sy = h - 1 - y; break;
    case O::Left: sx = w - 1 - y; sy = x; break;
    case O::Right: sx = y; sy = h - 1 - x; break;
    case O::UpMirrored: sx = w - 1 - x; sy = y; break;
    case O::DownMirrored: sx = x; sy = h - 1 - y; break;
    case O::LeftMirrored: sx = y; sy = x; break;
    case O::RightMirrored: sx = w - 1 - y; sy = h - 1 - x; break;
    }
}

} // namespace

std::shared_ptr<QXData> QXData::classSingleton()
{
    // Made on the first call and shared from then on; the language makes this initialisation safe
    // across threads.
    static auto shared = std::make_shared<QXData>();
    return shared;
}

platform::Color QXData::readStr(const std::string& code) { return colorFromCode(code, 1); }

platform::Color QXData::readBStr(const std::string& code) { return colorFromCode(code, 0.5); }

std::shared_ptr<platform::Image> QXData::colorImage(platform::Color color) { return screenWideImage(color, 64); }

std::shared_ptr<platform::Image> QXData::colorXianImage(platform::Color color) { return screenWideImage(color, 0.5); }

std::shared_ptr<platform::Image> QXData::fixOrientation(const std::shared_ptr<platform::Image>& image)
{
    // A null or already upright picture comes back as the same object, without a copy.
    if (!image || image->orientation() == platform::ImageOrientation::Up)
        return image;

    // The upright bitmap is drawn at the picture's size in points, at scale 1.
    const platform::Size points = image->size();
    // At least one pixel each way, since a tiny size could round to 0 and the loops' arithmetic
    // divides by these.
    const int outW = std::max(1, static_cast<int>(std::lround(points.width)));
    const int outH = std::max(1, static_cast<int>(std::lround(points.height)));
    const int inW = image->pixelWidth();
    const int inH = image->pixelHeight();
    // The upright grid in stored-pixel units, before scaling to points.
    const bool swapped = image->orientation() == platform::ImageOrientation::Left ||
                         image->orientation() == platform::ImageOrientation::Right ||
                         image->orientation() == platform::ImageOrientation::LeftMirrored ||
                         image->orientation() == platform::ImageOrientation::RightMirrored;
    // Orientation is undone on this grid first, so a stored 400 by 300 picture lying on its side
    // counts as 300 by 400 here.
    const int gridW = swapped ? inH : inW;
    const int gridH = swapped ? inW : inH;

    const auto& source = image->pixels();
    std::vector<uint8_t> pixels(static_cast<size_t>(outW) * outH * 4);
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            // Picks one source pixel without blending: with a grid 300 wide and an output 100
            // wide, x = 99 reads column 297. The min keeps the index inside the grid.
            const int gx = std::min(gridW - 1, x * gridW / outW);
            const int gy = std::min(gridH - 1, y * gridH / outH);
            int sx = 0;
            int sy = 0;
            uprightSource(image->orientation(), gx, gy, inW, inH, sx, sy);
            // Both buffers hold rows one after another at 4 bytes a pixel, hence y * width + x,
            // times 4.
            std::memcpy(&pixels[(static_cast<size_t>(y) * outW + x) * 4], &source[(static_cast<size_t>(sy) * inW + sx) * 4], 4);
        }
    }
    return platform::Image::create(outW, outH, 1, platform::ImageOrientation::Up, std::move(pixels));
}

std::string QXData::md5Str(const std::string& text)
{
    // The digest covers the text up to its first zero byte, as a C string would.
    const auto end = text.find('\0');
    // Without a zero byte, find gives npos and substr takes the whole text.
    return platform::md5Hex(std::string_view(text).substr(0, end));
}

std::string QXData::addressFile() { return FileManager::stringByAppendingPathComponent(platform::Paths::caches(), "addressFile.text"); }

std::string QXData::urlRandomNum(const std::string& url)
{
    // Floored first because %.0f rounds: 12.9 must give 12, not 13. The url must not have a query
    // yet, as this adds its own question mark.
    const std::string result = platform::format("%@?rand=%.0f", url, std::floor(platform::RunLoop::main().now()));
    platform::log(QXServer::maskCredentials(result) + "======");
    return result;
}

std::string QXData::picturesPath()
{
    // The folder is made on demand, so callers can write into the path at once, even after
    // RemoveArrPictures has deleted it.
    const std::string path = FileManager::stringByAppendingPathComponent(platform::Paths::caches(), "HeadImage");
    if (!FileManager::directoryExists(path))
        FileManager::createDirectory(path);
    return path;
}

// The name is ignored: every picture goes to one file, and a new save replaces the one before.
std::string QXData::picturesName(const std::string&) { return "head.jpg"; }

bool QXData::judge(const std::string& name)
{
    return FileManager::fileExists(FileManager::stringByAppendingPathComponent(picturesPath(), picturesName(name)));
}

bool QXData::addYuPanAndDiZhi(const std::shared_ptr<platform::Image>& image, const std::string& name)
{
    // Nothing is written for a null picture, and the file already there stays.
    if (!image)
        return false;
    return FileManager::writeFile(FileManager::stringByAppendingPathComponent(picturesPath(), picturesName(name)), image->pngData());
}

bool QXData::RemoveArrPictures()
{
    // Removes the folder with its contents; the result is true whether or not there was anything
    // to remove.
    FileManager::removeItem(FileManager::stringByAppendingPathComponent(platform::Paths::caches(), "HeadImage"));
    return true;
}

std::shared_ptr<platform::Image> QXData::duQuTuPian(const std::string& name)
{
    return platform::Image::imageWithContentsOfFile(FileManager::stringByAppendingPathComponent(picturesPath(), picturesName(name)));
}

// The suffix follows the complete url, extension included: "a.png" becomes "a.png.500-500.jpg".
std::string QXData::imgUrl500(const std::string& url) { return url + ".500-500.jpg"; }
std::string QXData::imgUrl310(const std::string& url) { return url + ".310-310.jpg"; }
std::string QXData::imgUrl210(const std::string& url) { return url + ".210-210.jpg"; }
std::string QXData::imgUrl130(const std::string& url) { return url + ".130-130.jpg"; }
std::string QXData::imgUrl80(const std::string& url) { return url + ".80-80.jpg"; }

std::string QXData::fileVideoPath(const std::string& name)
{
    return FileManager::stringByAppendingPathComponent(fileGup(), name);
}

// Only builds the path; unlike picturesPath it does not create the folder.
std::string QXData::fileGup() { return FileManager::stringByAppendingPathComponent(platform::Paths::caches(), "VIDEO"); }

void QXData::getUserInfo()
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // Without a stored token no request is sent, and the stored user data stays as it is.
    if (!defaults.objectForKey("accessToken"))
        return;
    const std::string query = QXQuery().add("accessToken", defaults.stringForKey("accessToken")).str();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/user/userInfo"), query);
    // Returns before the reply arrives, so callers find the new data in the user defaults later,
    // not on return.
    request->setBlock([](const std::string& data, float) {
        const QXReply reply = QXReply::decode(data);
        // Only a user dictionary replaces the stored one; anything else keeps what we had.
        if (reply.ok() && reply.data.is_object())
            platform::UserDefaults::standardUserDefaults().setObject("QX_userinfo", reply.data);
    });
}

std::string QXData::weekdayStringFromDate(double date)
{
    const int weekday = platform::Calendar(kLessonTimeZone).weekday(date);
    // Weekday 1 maps to index 0, "天", and 7 to index 6, "六"; the clamp keeps any other number
    // inside the table.
    return kWeekdayNames[std::clamp(weekday, 1, 7) - 1];
}

std::vector<std::string> QXData::calculationOfClassDayWeekTime(const std::string& day, const std::string& week,
                                                                const std::string& time)
{
    // Stays 0 when the time does not split in two or a half does not parse. "09:00至10:30" is 5400
    // seconds apart and gives 90.
    int minutes = 0;
    const auto times = platform::split(time, "至");
    if (times.size() == 2) {
        // Formatters cost far more to make than to use, and a list asks for these on every row.
        thread_local const platform::DateFormatter hourMinute("HH:mm", kLessonTimeZone);
        const auto start = hourMinute.parse(times[0]);
        const auto end = hourMinute.parse(times[1]);
        if (start && end)
            minutes = static_cast<int>((*end - *start) / 60);
    }
    const std::string detail = platform::format("%@  共%d分钟", time, minutes);
    const auto weekdays = platform::split(week, "、");

    std::vector<std::string> lessons;
    const auto days = platform::split(day, "到");
    // Without two readable ends there is no range to walk, so the list comes back empty.
    if (days.size() != 2)
        return lessons;
    thread_local const platform::DateFormatter dayFormat("yyyy-MM-dd", kLessonTimeZone);
    const auto first = dayFormat.parse(days[0]);
    const auto last = dayFormat.parse(days[1]);
    if (!first || !last)
        return lessons;

    // Step by calendar days, so a zone's daylight-saving change never skips or repeats a day.
    const platform::Calendar calendar(kLessonTimeZone);
    thread_local const platform::DateFormatter written("yyyy年MM月dd日", kLessonTimeZone);
    // Each calendar day is the next weekday, so only the first day's is looked up.
    int weekday = std::clamp(calendar.weekday(*first), 1, 7) - 1;
    // The last day is included. A seven-day range that starts on a Wednesday runs through the
    // indexes 3, 4, 5, 6, 0, 1, 2, so with "一、五" it yields the Friday first and then the Monday.
    for (double moment = *first; moment <= *last; moment = calendar.dateByAddingDays(moment, 1), weekday = (weekday + 1) % 7) {
        const std::string name = kWeekdayNames[weekday];
        // Names are compared whole, so Sunday matches only when written "天".
        if (std::find(weekdays.begin(), weekdays.end(), name) != weekdays.end())
            lessons.push_back(platform::format("%@ 星期%@\n%@", written.format(moment), name, detail));
    }
    return lessons;
}

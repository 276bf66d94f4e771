#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>
#include <vector>

// The app's toolbox, used by nearly every screen: colours from the palette's codes, colour
// images, upright photos, MD5, cache paths, the current user's dictionary and the lesson dates
// of an offline course. Class methods, plus one shared instance with an address list.
class QXData {
public:
    static std::shared_ptr<QXData> classSingleton();
    const platform::Json& addressArr() const { return addressArr_; }
    void setAddressArr(platform::Json list) { addressArr_ = std::move(list); }

    // Colours and images.
    static platform::Color readStr(const std::string& code);
    static platform::Color readBStr(const std::string& code);
    static std::shared_ptr<platform::Image> colorImage(platform::Color color);
    static std::shared_ptr<platform::Image> colorXianImage(platform::Color color);
    static std::shared_ptr<platform::Image> fixOrientation(const std::shared_ptr<platform::Image>& image);

    // Digests and paths.
    static std::string md5Str(const std::string& text);
    static std::string addressFile();
    static std::string urlRandomNum(const std::string& url);
    static std::string picturesPath();
    static std::string picturesName(const std::string& name);
    static bool judge(const std::string& name);
    static bool addYuPanAndDiZhi(const std::shared_ptr<platform::Image>& image, const std::string& name);
    static bool RemoveArrPictures();
    static std::shared_ptr<platform::Image> duQuTuPian(const std::string& name);
    static std::string imgUrl500(const std::string& url);
    static std::string imgUrl310(const std::string& url);
    static std::string imgUrl210(const std::string& url);
    static std::string imgUrl130(const std::string& url);
    static std::string imgUrl80(const std::string& url);
    static std::string fileVideoPath(const std::string& name);
    static std::string fileGup();

    // Refreshes "QX_userinfo" from the server; failures leave it as it was.
    static void getUserInfo();

    // The lesson texts of an offline course schedule (day range, weekdays, time range).
    static std::vector<std::string> calculationOfClassDayWeekTime(const std::string& day, const std::string& week,
                                                                   const std::string& time);
    // "天" for Sunday, "一" to "六" for Monday to Saturday, reckoned in Asia/Shanghai.
    static std::string weekdayStringFromDate(double date);

private:
    platform::Json addressArr_ = platform::Json::array();
};

// Draws the app's bundle images as flat placeholders: a coloured shape with a short label, at
// the size each is shown at, so screens are readable until real artwork arrives. Writes
// "<name>@2x.png" (JPEGs at one pixel per point under their own name) into the folder given,
// where the platform's image lookup finds them by the name the app uses; with names after the
// folder, only those.
//
// Pictures that stand for a state say which: a selected, agreed, highlighted or switched-on look
// is teal, its other state grey, and a tick box is a teal disc with a white tick when ticked and
// an empty grey ring when not. The state comes from the name's ending (_on, _off, _en, ...) or,
// where the name does not tell it, from the screens that show the picture.
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

enum class Shape { Rounded, Circle, Fill, Bubble, Meter, Mark, Tick, Ring };

// Which state a picture stands for, where its name does not say it.
enum class State { ByName, On, Off };

struct Placeholder {
    std::string name; // as the app asks for it, extension included when it gives one
    double width;
    double height;
    std::string label;
    Shape shape = Shape::Rounded;
    State state = State::ByName;
};

const Color kTeal = Color::rgb255(0x24, 0xC3, 0xBE);
const Color kGrey = Color::rgb255(0xB4, 0xB4, 0xB4);

std::vector<Placeholder> placeholders()
{
    std::vector<Placeholder> list = {
        // Headers and navigation (44 x 44 buttons at the top).
        {"menu_but", 44, 44, "菜单"},
        {"back_icon", 44, 44, "<"},
        {"back.png", 44, 44, "<"},
        {"07_topnavi_back_170x170_on", 44, 44, "<"},
        {"topnavi_search", 44, 44, "搜索"},
        {"show_off", 44, 44, "发布"},
        {"shareImg", 44, 44, "分享"},
        {"10_topnavi_share_170x170_off", 44, 44, "分享"},
        {"14_tie_170x170_off", 44, 44, "帖"},
        {"16_people_170x170_off", 44, 44, "人"},
        {"54_flip_170x170_off", 44, 44, "翻转"},
        {"05_cancel_174x174", 44, 44, "X", Shape::Rounded, State::Off},
        {"05_cancel_174x174_on", 44, 44, "X"},
        // The publish menu's choices.
        {"02_short_video_270x270_off", 85, 85, "秒拍"}, {"02_short_video_270x270_on", 85, 85, "秒拍"},
        {"03_photo_270x270_off", 85, 85, "照片"}, {"03_photo_270x270_on", 85, 85, "照片"},
        {"04_album_270x270_off", 85, 85, "相册"}, {"04_album_270x270_on", 85, 85, "相册"},
        {"06_coach_270x270_off", 85, 85, "教练", Shape::Circle}, {"06_coach_270x270_on", 85, 85, "教练", Shape::Circle},
        {"group_detail", 44, 44, "群"},
        {"more_options", 20, 20, "..."},
        {"vellinzhe_menu_logo", 73, 27, "Vellin"},
        // Drawer rows.
        {"menu_img_0", 24, 24, "0"}, {"menu_img_1", 24, 24, "1"}, {"menu_img_2", 24, 24, "2"},
        {"menu_img_3", 24, 24, "3"}, {"menu_img_4", 24, 24, "4"}, {"menu_img_5", 24, 24, "5"},
        {"menu_img_6", 24, 24, "6"}, {"menu_img_7", 24, 24, "7"}, {"menu_img_8", 24, 24, "8"},
        {"menu_img_9", 24, 24, "9"}, {"menu_img_10", 24, 24, "10"}, {"menu_img_11", 24, 24, "11"},
        {"menu_img_12", 24, 24, "12"},
        // Share sheet and social logins.
        {"weixin1", 50, 50, "微信"}, {"weixin2", 50, 50, "朋友圈"}, {"qq1", 50, 50, "QQ"},
        {"qq2", 50, 50, "空间"}, {"weibo", 50, 50, "微博"}, {"FaceBook", 50, 50, "f"},
        {"Twitter", 50, 50, "t"}, {"54_copy_link", 50, 50, "链接"}, {"55_collect", 50, 50, "收藏"},
        {"56_report", 50, 50, "举报"}, {"57_backtohome", 50, 50, "首页"},
        {"dsf_but_0", 44, 44, "微信", Shape::Circle}, {"dsf_but_1", 44, 44, "QQ", Shape::Circle},
        {"dsf_but_2", 44, 44, "微博", Shape::Circle}, {"dsf_but_3", 44, 44, "f", Shape::Circle},
        {"dsf_but_4", 44, 44, "t", Shape::Circle},
        // Payment methods.
        {"zhifubao", 30, 30, "支"}, {"weixin", 30, 30, "微"}, {"yue", 30, 30, "余"},
        // Forms, lists and details.
        {"log_but", 100, 40, "", Shape::Fill},
        {"qx_bj", 60, 40, "Vellin", Shape::Fill},
        {"qx_head", 60, 60, "头像", Shape::Circle},
        {"chatListCellHead", 40, 40, "头像", Shape::Circle},
        {"chatListCellHead.png", 40, 40, "头像", Shape::Circle},
        {"groupPublicHeader", 40, 40, "群", Shape::Circle},
        {"groupPrivateHeader", 40, 40, "群", Shape::Circle},
        {"group_header", 40, 40, "群", Shape::Circle},
        {"newFriends", 40, 40, "新", Shape::Circle},
        {"group_creategroup", 40, 40, "建群"},
        {"group_joinpublicgroup", 40, 40, "加群"},
        {"group_participant_add", 50, 50, "+"},
        {"group_participant_addHL", 50, 50, "+"},
        {"group_invitee_delete", 20, 20, "-", Shape::Circle},
        {"add.png", 25, 25, "+"},
        {"countries_down", 10, 8.5, ""},
        {"down_jiantou", 10, 10, ""},
        {"down_xuanze", 13.5, 9.5, ""},
        {"57_comments_arrow", 10.5, 9, ""},
        {"choose_img", 20, 20, "v"},
        {"search_bar_icon_on", 30, 30, "搜"},
        {"search_cancel_icon_on", 30, 30, "X"},
        {"next_profile_off", 15, 15, ">"},
        // The agreement and praise boxes: "tongyi_xie" agreed (or ticked), "tongyi_xie_en" not.
        {"tongyi_xie", 15, 15, "✓", Shape::Tick},
        {"tongyi_xie_en", 15, 15, "", Shape::Ring},
        {"email_icon", 19, 19, "@"},
        {"location_icon_small", 6.5, 9, ""},
        {"hot_location", 12, 16, ""},
        {"vote_like_icon", 12, 12, ""},
        {"like_grey", 20, 20, "赞"},
        {"share_grey", 20, 20, "享"},
        {"video_off", 18, 18, "视"}, {"video_on", 18, 18, "视"},
        {"fans_off", 18, 18, "粉"}, {"fans_on", 18, 18, "粉"},
        {"follow_off", 18, 18, "关"}, {"follow_on", 18, 18, "关"},
        {"58_date_70x70", 35, 35, "日期"},
        {"video_play", 50, 50, "播放", Shape::Circle},
        {"video_play_icon", 50, 50, "播放", Shape::Circle},
        {"chat_video_play.png", 40, 40, "播放", Shape::Circle},
        {"10_start_personal_customize", 220, 61, "开始私人定制"},
        {"02_all_160x80_off", 50, 25, "全部"},
        {"11_online_video_icon", 30, 30, "视频"},
        {"13_offline_course_icon_80x80", 30, 30, "线下"},
        {"11_more_160x80_off", 60, 30, "更多"},
        {"33_add_comments_240x80_off", 120, 40, "评论"},
        {"34_ask_coach_60x60", 30, 30, "问"},
        {"46_start", 96, 37, "开始"},
        {"personalize_cover", 96, 37, "定制"},
        {"47_female_380x380_off", 100, 100, "女", Shape::Circle},
        {"47_female_380x380_on", 100, 100, "女", Shape::Circle},
        {"48_male_380x380_off", 100, 100, "男", Shape::Circle},
        {"48_male_380x380_on", 100, 100, "男", Shape::Circle},
        {"49_female_fullbody", 100, 200, "女"},
        {"49_male_fullbody", 100, 200, "男"},
        {"50_weight_620x620", 155, 155, "体重", Shape::Circle},
        {"52_select_bar_1000x50_1", 250, 15, "1"},
        {"52_select_bar_1000x50_2", 250, 15, "2"},
        {"52_select_bar_1000x50_3", 250, 15, "3"},
        {"coach_icon", 13, 10.5, ""},
        {"duraion_icon", 9, 10, ""},
        {"video_icon", 18.5, 11, ""},
        {"calendar_icon", 11, 10.5, ""},
        {"time_icon", 11, 11.5, ""},
        {"attend_ppl", 6, 9, ""},
        {"course_number_icon", 10, 10, ""},
        {"awards_icon", 9.5, 10, ""},
        {"grade", 13.5, 10.5, ""},
        {"high_level", 25.5, 10, "高"},
        {"mid_level", 25.5, 10, "中"},
        {"basic_level", 25.5, 10, "初"},
        {"free_trail_label", 50, 15, "免费试听"},
        {"offline_course_label", 50, 15, "线下课程"},
        {"offline_activity_label", 35, 15, "活动"},
        {"compet_label", 35, 15, "赛事"},
        {"24_label_new", 19.5, 26, "新"},
        // The follow button: not followed yet, and followed (its selected state).
        {"add_coach", 84, 20, "+ 关注", Shape::Rounded, State::Off},
        {"add_coach_already", 84, 20, "已关注", Shape::Rounded, State::On},
        {"XX.png", 20, 20, "X", Shape::Circle},
        {"04_dustbin_50x50", 25, 25, "删"},
        {"35_map_icon_50x50", 25, 25, "图"},
        {"25_tie_80x80_off", 40, 40, "帖"},
        {"20_corp_icon_80x80", 40, 40, "机构"},
        {"21_student_manage_80x80", 40, 40, "学员"},
        {"37_awards_80x80", 40, 40, "荣誉"},
        {"38_experience_80x80", 40, 40, "经历"},
        {"61_corp_80x80_off", 40, 40, "机构"},
        {"62_coach_80x80_off", 40, 40, "教练"},
        // Me page menu and certification list.
        {"04_mytraining_80x80", 40, 40, "训练"}, {"05_editmyprofile_80x80", 40, 40, "资料"},
        {"06_mymoney_80x80", 40, 40, "钱包"}, {"07_mysharing_80x80", 40, 40, "展示"},
        {"08_mycollect_80x80", 40, 40, "收藏"}, {"10_mytrust_80x80", 40, 40, "信用"},
        {"11_verify_80x80", 40, 40, "认证"}, {"12_apply_coach_80x80", 40, 40, "教练"},
        {"14_share_80x80", 40, 40, "分享"}, {"15_setting_80x80", 40, 40, "设置"},
        {"16_about_80x80", 40, 40, "关于"}, {"22_online_course_80x80", 40, 40, "视频"},
        {"23_offline_course_80x80", 40, 40, "线下"}, {"42_oneforone_80x80", 40, 40, "私教"},
        {"42_oneforone_setting_80x80", 40, 40, "私设"}, {"55_outdoor_activity_80x80", 40, 40, "户外"},
        {"47_id_verify_80x80", 40, 40, "身份"}, {"48_teachercert_verify_80x80", 40, 40, "教师"},
        {"49_cert_verify_80x80", 40, 40, "执照"}, {"50_coach_verify_80x80", 40, 40, "资质"},
        {"34_student_50x50", 25, 25, "学"},
        {"35_schdule_50x50_off", 25, 25, "课"},
        {"36_profile_50x50_of", 25, 25, "资"},
        {"36_profile_50x50_on", 25, 25, "资"},
        // The home pages' section tabs: the chosen tab's icon is the highlighted one.
        {"35_schdule_50x50_on", 25, 25, "课"},
        {"61_corp_80x80_on", 40, 40, "机构"},
        {"62_coach_80x80_on", 40, 40, "教练"},
        {"01_text", 158, 66, "Vellin 武术"},
        {"qvo_logo", 80, 30, "Vellin"},
        {"qx_jia_goods", 60, 60, "+"},
        // The withdrawal's result page: the application went through.
        {"couess.png", 60, 60, "✓", Shape::Tick},
        {"show_home_1", 20, 20, "转"},
        {"show_home_2", 20, 20, "评"},
        {"show_home_3", 20, 20, "赞"},
        {"lift@2x.png", 30, 30, "Lift"},
        // The photo picker: its camera tile, and the select marks drawn into the top right corner
        // of the 50-point buttons that carry them.
        {"qx_image_Xz.png", 120, 120, "拍照", Shape::Fill},
        {"qx_image_wxz.png", 50, 50, "", Shape::Mark},
        {"qx_image_yxz.png", 50, 50, "✓", Shape::Mark},
        // Recording.
        // The recorder shows "53_flashon" while the torch is off and "53_flashoff" while it is on.
        {"53_flashon_270x170", 44, 28, "闪光", Shape::Rounded, State::Off},
        {"53_flashoff_270x170", 44, 28, "闪光", Shape::Rounded, State::On},
        {"btn_capturevideo", 80, 80, "录", Shape::Circle, State::Off},
        {"btn_capturevideo_selected", 80, 80, "停", Shape::Circle},
        {"record_delete_normal.png", 24, 24, "删"},
        {"record_delete_disable.png", 24, 24, "删"},
        {"record_deletesure_normal.png", 24, 24, "删"},
        {"touch_focus_not", 90, 90, "", Shape::Circle},
        // The player's play button is selected while the movie plays, the full-screen one in full screen.
        {"HUDPlay_iPhone", 60, 60, "播放", Shape::Circle, State::Off},
        {"HUDPause_iPhone", 60, 60, "暂停", Shape::Circle, State::On},
        {"notfull.jpg", 40, 40, "小", Shape::Rounded, State::Off},
        {"full.jpg", 40, 40, "全屏", Shape::Rounded, State::On},
        // Chat.
        // The bubbles stretch at the column after their left cap (5 own, 35 received) and the row
        // after their top cap (35): the tail and the corners lie outside both.
        {"chat_sender_bg", 40, 45, "", Shape::Bubble},
        {"chat_receiver_bg", 45, 45, "", Shape::Bubble},
        {"chat_sender_audio_playing_full", 20, 20, "))"},
        {"chat_receiver_audio_playing_full", 20, 20, "(("},
        {"chat_location_preview", 120, 90, "位置", Shape::Fill},
        {"messageSendFail", 20, 20, "!", Shape::Circle},
        {"messageSendFail.png", 20, 20, "!", Shape::Circle},
        {"imageDownloadFail.png", 60, 60, "失败"},
        {"faceDelete", 30, 30, "<X"},
        // The input bar's keys: the selected look of each (the keyboard) and the pressed looks
        // are the "on" pictures.
        {"chatBar_record", 36, 36, "语音", Shape::Circle, State::Off},
        {"chatBar_keyboard", 36, 36, "键盘", Shape::Circle, State::On},
        {"chatBar_face", 36, 36, "表情", Shape::Circle, State::Off},
        {"chatBar_faceSelected", 36, 36, "表情", Shape::Circle, State::On},
        {"chatBar_more", 36, 36, "+", Shape::Circle, State::Off},
        {"chatBar_moreSelected", 36, 36, "+", Shape::Circle, State::On},
        {"chatBar_recordBg", 30, 30, "", Shape::Rounded, State::Off},
        {"chatBar_recordSelectedBg", 30, 30, "", Shape::Rounded, State::On},
        // The more panel's keys and their pressed looks.
        {"chatBar_colorMore_photo", 50, 50, "照片", Shape::Rounded, State::Off},
        {"chatBar_colorMore_photoSelected", 50, 50, "照片", Shape::Rounded, State::On},
        {"chatBar_colorMore_location", 50, 50, "位置", Shape::Rounded, State::Off},
        {"chatBar_colorMore_locationSelected", 50, 50, "位置", Shape::Rounded, State::On},
        {"chatBar_colorMore_camera", 50, 50, "拍照", Shape::Rounded, State::Off},
        {"chatBar_colorMore_cameraSelected", 50, 50, "拍照", Shape::Rounded, State::On},
        {"messageToolbarBg", 20, 46, "", Shape::Fill},
        {"tabbarBackground", 320, 49, "", Shape::Fill},
        {"tabbarSelectBg", 64, 49, "", Shape::Fill},
        {"callBg.png", 75, 133, "", Shape::Fill},
        {"call_silence", 60, 60, "静音", Shape::Circle, State::Off},
        {"call_silence_h", 60, 60, "静音", Shape::Circle},
        {"call_out", 60, 60, "外放", Shape::Circle, State::Off},
        {"call_out_h", 60, 60, "外放", Shape::Circle},
        // The progress overlay kit.
        {"error.png", 28, 28, "X", Shape::Circle},
        {"success.png", 28, 28, "v", Shape::Circle},
    };
    // The tab bar: the four slots (home, training, messages, me) are 49 points, the raised
    // centre button "tabbar_5" 60; "_en" is the selected look.
    for (int i = 1; i <= 5; ++i) {
        const double side = i == 5 ? 60 : 49;
        const char* titles[] = {"首页", "训练", "消息", "我", "+"};
        const Shape shape = i == 5 ? Shape::Circle : Shape::Rounded;
        list.push_back({"tabbar_" + std::to_string(i), side, side, titles[i - 1], shape, State::Off});
        list.push_back({"tabbar_" + std::to_string(i) + "_en", side, side, titles[i - 1], shape});
    }
    // Launch pages, full screen; one pixel per point keeps these flat pages small.
    for (int i = 1; i <= 6; ++i)
        list.push_back({"loading_" + std::to_string(i) + ".jpg", 375, 667, "Vellin " + std::to_string(i) + "/6", Shape::Fill});
    // Voice levels: 001 is silence, 020 the loudest.
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "VoiceSearchFeedback%03d", i);
        list.push_back({name, 100, 60, std::to_string(i), Shape::Meter});
    }
    for (int i = 0; i <= 3; ++i) {
        list.push_back({"chat_sender_audio_playing_00" + std::to_string(i), 20, 20, std::to_string(i + 1)});
        list.push_back({"chat_receiver_audio_playing00" + std::to_string(i), 20, 20, std::to_string(i + 1)});
    }
    return list;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Selected looks in the app's teal, switched-off ones grey, the rest from a calm palette (a
// picture of no state may come out teal too: only the pictures of a state pair are read so).
Color colourFor(const Placeholder& p)
{
    const std::string& name = p.name;
    if (p.state != State::ByName)
        return p.state == State::On ? kTeal : kGrey;
    if (endsWith(name, "_on") || endsWith(name, "_en") || contains(name, "selected") || endsWith(name, "HL") ||
        endsWith(name, "_h") || contains(name, "sure") || contains(name, "yxz"))
        return kTeal;
    if (endsWith(name, "_off") || endsWith(name, "_of") || contains(name, "disable") || contains(name, "grey") ||
        contains(name, "_not") || contains(name, "wxz") || endsWith(name, "tongyi_xie") || contains(name, "Xz"))
        return kGrey;
    static const Color palette[] = {
        Color::rgb255(0x24, 0xC3, 0xBE), Color::rgb255(0x4A, 0x90, 0xE2), Color::rgb255(0xF5, 0xA6, 0x23),
        Color::rgb255(0x7E, 0xD3, 0x21), Color::rgb255(0xD0, 0x02, 0x1B), Color::rgb255(0x9B, 0x59, 0xB6),
        Color::rgb255(0x50, 0xE3, 0xC2), Color::rgb255(0x8B, 0x57, 0x2A),
    };
    unsigned hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return palette[hash % (sizeof palette / sizeof palette[0])];
}

std::shared_ptr<View> draw(const Placeholder& p)
{
    auto root = std::make_shared<View>(Rect(0, 0, p.width, p.height));
    auto body = std::make_shared<View>(Rect(0, 0, p.width, p.height));
    const Color colour = colourFor(p);
    body->setBackgroundColor(colour);
    const double side = std::min(p.width, p.height);
    switch (p.shape) {
    case Shape::Rounded: body->layer().cornerRadius = side * 0.22; break;
    case Shape::Circle: body->layer().cornerRadius = side / 2; break;
    case Shape::Bubble: {
        // A body with 5-point corners and, 18 points down, a tail on the sender's side: the right
        // for the user's own messages, the left for received ones.
        const bool own = endsWith(p.name, "sender_bg");
        const Color colour = own ? kTeal : Color::white(0.97, 1);
        body->setBackgroundColor(Color::clear());
        auto bubble = std::make_shared<View>(Rect(own ? 0 : 5, 0, p.width - 5, p.height));
        bubble->setBackgroundColor(colour);
        bubble->layer().cornerRadius = 5;
        auto tail = std::make_shared<View>(Rect(own ? p.width - 9 : 1.5, 14.5, 7, 7));
        tail->setBackgroundColor(colour);
        tail->setTransform(AffineTransform::makeRotation(M_PI / 4));
        body->addSubview(tail);
        body->addSubview(bubble);
        root->addSubview(body);
        return root;
    }
    case Shape::Fill: break;
    case Shape::Mark: {
        // A ring with a white edge, 24 points across, 5 in from the top right corner.
        body->setBackgroundColor(Color::clear());
        auto ring = std::make_shared<View>(Rect(p.width - 29, 5, 24, 24));
        ring->setBackgroundColor(endsWith(p.name, "yxz.png") ? kTeal : Color::white(0, 0.25));
        ring->layer().cornerRadius = 12;
        ring->layer().borderWidth = 1.5;
        ring->layer().borderColor = Color::whiteColor();
        body->addSubview(ring);
        if (!p.label.empty()) {
            auto tick = std::make_shared<Label>(ring->bounds());
            tick->setText(p.label);
            tick->setTextAlignment(TextAlignment::Center);
            tick->setTextColor(Color::whiteColor());
            tick->setFont(Font::boldSystemFont(15));
            ring->addSubview(tick);
        }
        root->addSubview(body);
        return root;
    }
    case Shape::Tick:
    case Shape::Ring: {
        // A disc (teal, with the white tick) or an empty grey ring, a little inside the edge.
        body->setBackgroundColor(Color::clear());
        const double inset = side * 0.08;
        auto disc = std::make_shared<View>(Rect(inset, inset, side - 2 * inset, side - 2 * inset));
        disc->layer().cornerRadius = disc->bounds().width() / 2;
        if (p.shape == Shape::Tick) {
            disc->setBackgroundColor(kTeal);
            auto tick = std::make_shared<Label>(disc->bounds());
            tick->setText(p.label);
            tick->setTextAlignment(TextAlignment::Center);
            tick->setTextColor(Color::whiteColor());
            tick->setFont(Font::boldSystemFont(side * 0.62));
            disc->addSubview(tick);
        } else {
            disc->layer().borderWidth = std::max(1.0, side * 0.1);
            disc->layer().borderColor = kGrey;
        }
        body->addSubview(disc);
        root->addSubview(body);
        return root;
    }
    case Shape::Meter: {
        // A level bar, filled from the bottom by the level in the label (1 to 20).
        body->setBackgroundColor(Color::white(0, 0.5));
        body->layer().cornerRadius = 8;
        const double level = std::stod(p.label) / 20;
        body->addSubview(std::make_shared<View>(Rect(p.width / 2 - 6, p.height - 6 - level * (p.height - 12), 12,
                                                     level * (p.height - 12))));
        body->subviews().back()->setBackgroundColor(kTeal);
        root->addSubview(body);
        return root;
    }
    }
    root->addSubview(body);
    if (!p.label.empty() && side >= 10) {
        auto label = std::make_shared<Label>(Rect(2, 0, p.width - 4, p.height));
        label->setText(p.label);
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor(Color::whiteColor());
        // As large as fits: a third of the height, less for long labels.
        double size = std::max(6.0, std::min(side * 0.42, 40.0));
        for (; size > 6; size -= 0.5) {
            label->setFont(Font::boldSystemFont(size));
            if (label->sizeThatFits({0, 0}).width <= p.width - 4)
                break;
        }
        root->addSubview(label);
    }
    return root;
}

std::string fileName(const std::string& name)
{
    if (contains(name, "@2x"))
        return name;
    if (endsWith(name, ".png"))
        return name.substr(0, name.size() - 4) + "@2x.png";
    if (endsWith(name, ".jpg"))
        return name;
    return name + "@2x.png";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <images folder> [name...]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<std::string> only(argv + 2, argv + argc);
    int failures = 0;
    for (const auto& p : placeholders()) {
        if (!only.empty() && std::find(only.begin(), only.end(), p.name) == only.end())
            continue;
        const std::string file = fileName(p.name);
        auto image = Renderer::renderViewToImage(*draw(p), endsWith(file, ".jpg") ? 1 : 2);
        const std::string bytes = !image ? std::string() : endsWith(file, ".jpg") ? image->jpegData(0.45) : image->pngData();
        std::ofstream out(folder + "/" + file, std::ios::binary | std::ios::trunc);
        if (bytes.empty() || !out.write(bytes.data(), std::streamsize(bytes.size()))) {
            std::fprintf(stderr, "could not write %s\n", file.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

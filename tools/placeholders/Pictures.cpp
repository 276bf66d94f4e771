// The table of the app's bundle pictures: what each shows, at the size its screens place it.
#include "tools/placeholders/Art.h"

#include <algorithm>
#include <cstdio>

namespace art {

namespace {

using G = art::Glyph;
using enum Look;

std::vector<Picture> makePictures()
{
    std::vector<Picture> list = {
        // The headers' buttons (44 x 44 at the top, on the teal header or over a picture).
        {"menu_but", 44, 44, Glyph, G::Menu, "", Ink::White, 0.5},
        {"back_icon", 44, 44, Glyph, G::Back, "", Ink::White, 0.5},
        {"back.png", 44, 44, Glyph, G::Back, "", Ink::ByName, 0.5},
        {"07_topnavi_back_170x170_on", 44, 44, Glyph, G::Back, "", Ink::White, 0.5},
        {"lift@2x.png", 30, 30, Glyph, G::Back, "", Ink::White, 0.7},
        {"topnavi_search", 44, 44, Glyph, G::Search, "", Ink::White, 0.5},
        {"show_off", 44, 44, Glyph, G::Camera, "", Ink::White, 0.5},
        {"10_topnavi_share_170x170_off", 44, 44, Glyph, G::Share, "", Ink::White, 0.5},
        {"14_tie_170x170_off", 44, 44, Glyph, G::Post, "", Ink::White, 0.5},
        {"16_people_170x170_off", 44, 44, Glyph, G::People, "", Ink::White, 0.5},
        {"group_detail", 44, 44, Glyph, G::People, "", Ink::ByName, 0.5},
        {"54_flip_170x170_off", 44, 44, Glyph, G::Flip, "", Ink::White, 0.55},
        // The publish menu's close button over the teal disc, and its choices.
        {"05_cancel_174x174", 44, 44, Glyph, G::Close, "", Ink::Light, 0.5},
        {"05_cancel_174x174_on", 44, 44, Disc, G::Close, "", Ink::On, 0.5},
        {"02_short_video_270x270_off", 85, 85, Ringed, G::Video},
        {"02_short_video_270x270_on", 85, 85, Disc, G::Video},
        {"03_photo_270x270_off", 85, 85, Ringed, G::Camera},
        {"03_photo_270x270_on", 85, 85, Disc, G::Camera},
        {"04_album_270x270_off", 85, 85, Ringed, G::Picture},
        {"04_album_270x270_on", 85, 85, Disc, G::Picture},
        {"06_coach_270x270_off", 85, 85, Ringed, G::Whistle},
        {"06_coach_270x270_on", 85, 85, Disc, G::Whistle},
        {"01_text", 158, 66, Word, G::None, "Vellin 武术", Ink::On},
        {"more_options", 20, 20, Glyph, G::Dots, "", Ink::Off, 0.8},
        {"vellinzhe_menu_logo", 73, 27, Word, G::None, "Vellin者", Ink::On},
        {"qvo_logo", 80, 30, Word, G::None, "Vellin", Ink::White},
        // The drawer's rows, on its dark list (the home tab's sections show some of them too):
        // 我的账户, 我的课程, 展示区, 参与活动, 热门课程, 热门教练, 热门场馆, 热门活动, 热门赛事, 邀请朋友,
        // 意见反馈, 私人订制 and the shop.
        {"menu_img_0", 24, 24, Glyph, G::Person}, {"menu_img_1", 24, 24, Glyph, G::Book},
        {"menu_img_2", 24, 24, Glyph, G::Picture}, {"menu_img_3", 24, 24, Glyph, G::Figure},
        {"menu_img_4", 24, 24, Glyph, G::PlayScreen}, {"menu_img_5", 24, 24, Glyph, G::Whistle},
        {"menu_img_6", 24, 24, Glyph, G::Building}, {"menu_img_7", 24, 24, Glyph, G::Flag},
        {"menu_img_8", 24, 24, Glyph, G::Trophy}, {"menu_img_9", 24, 24, Glyph, G::PersonPlus},
        {"menu_img_10", 24, 24, Glyph, G::Feedback}, {"menu_img_11", 24, 24, Glyph, G::Sliders},
        {"menu_img_12", 24, 24, Glyph, G::Bag},
        // The share sheet's targets and actions.
        {"weixin1", 50, 50, Brand, G::None, "微信"}, {"weixin2", 50, 50, Brand, G::None, "朋友圈"},
        {"qq1", 50, 50, Brand, G::None, "QQ"}, {"qq2", 50, 50, Brand, G::None, "空间"},
        {"weibo", 50, 50, Brand, G::None, "微博"}, {"FaceBook", 50, 50, Brand, G::None, "f"},
        {"Twitter", 50, 50, Brand, G::None, "t"},
        {"54_copy_link", 50, 50, Ringed, G::Link}, {"55_collect", 50, 50, Ringed, G::Star},
        {"56_report", 50, 50, Ringed, G::Warning}, {"57_backtohome", 50, 50, Ringed, G::Home},
        {"shareImg", 44, 44, Tile, G::Figure},
        // The social logins, left to right: QQ, Weibo, WeChat, Facebook, Twitter.
        {"dsf_but_0", 44, 44, Brand, G::None, "QQ"}, {"dsf_but_1", 44, 44, Brand, G::None, "微博"},
        {"dsf_but_2", 44, 44, Brand, G::None, "微信"}, {"dsf_but_3", 44, 44, Brand, G::None, "f"},
        {"dsf_but_4", 44, 44, Brand, G::None, "t"},
        // Payment methods: Alipay and WeChat Pay by their marks, the balance as a wallet.
        {"zhifubao", 30, 30, Brand, G::None, "支"}, {"weixin", 30, 30, Brand, G::None, "微"},
        {"yue", 30, 30, Disc, G::Wallet},
        // Forms, lists and details.
        {"log_but", 100, 40, Fill},
        {"qx_bj", 60, 40, Placeholder, G::Picture},
        {"qx_head", 60, 60, Disc, G::Person, "", Ink::Off, 0.6},
        {"chatListCellHead", 40, 40, Disc, G::Person, "", Ink::Off, 0.6},
        {"chatListCellHead.png", 40, 40, Disc, G::Person, "", Ink::Off, 0.6},
        {"groupPublicHeader", 40, 40, Disc, G::People, "", Ink::ByName, 0.6},
        {"groupPrivateHeader", 40, 40, Disc, G::People, "", Ink::ByName, 0.6},
        {"group_header", 40, 40, Disc, G::People, "", Ink::ByName, 0.6},
        {"newFriends", 40, 40, Disc, G::PersonPlus, "", Ink::ByName, 0.6},
        {"group_creategroup", 40, 40, Disc, G::PersonPlus, "", Ink::ByName, 0.6},
        {"group_joinpublicgroup", 40, 40, Disc, G::Search, "", Ink::ByName, 0.55},
        {"group_participant_add", 50, 50, Ringed, G::Plus, "", Ink::Off},
        {"group_participant_addHL", 50, 50, Ringed, G::Plus},
        {"group_invitee_delete", 20, 20, Disc, G::Minus, "", Ink::Red, 0.7},
        {"add.png", 25, 25, Glyph, G::Plus, "", Ink::ByName, 0.8},
        {"countries_down", 10, 8.5, Glyph, G::TriangleDown, "", Ink::Off, 1},
        {"down_jiantou", 10, 10, Glyph, G::ChevronDown, "", Ink::Off, 1},
        {"down_xuanze", 13.5, 9.5, Glyph, G::TriangleDown, "", Ink::Off, 1},
        {"57_comments_arrow", 10.5, 9, Glyph, G::TriangleUp, "", Ink::Off, 1},
        {"choose_img", 20, 20, Glyph, G::Tick, "", Ink::On, 0.8},
        {"search_bar_icon_on", 30, 30, Glyph, G::Search, "", Ink::Off, 0.6},
        {"search_cancel_icon_on", 30, 30, Disc, G::Close, "", Ink::Off, 0.5},
        {"next_profile_off", 15, 15, Glyph, G::ChevronRight, "", Ink::Off, 0.8},
        // The agreement and praise boxes: "tongyi_xie" agreed (or ticked), "tongyi_xie_en" not.
        {"tongyi_xie", 15, 15, Tick},
        {"tongyi_xie_en", 15, 15, EmptyRing},
        {"email_icon", 19, 19, Glyph, G::Envelope, "", Ink::ByName, 0.9},
        {"location_icon_small", 6.5, 9, Glyph, G::Pin, "", Ink::Off, 1},
        {"hot_location", 12, 16, Glyph, G::Pin, "", Ink::ByName, 1},
        {"vote_like_icon", 12, 12, Glyph, G::Heart, "", Ink::ByName, 1},
        {"like_grey", 20, 20, Glyph, G::Heart, "", Ink::ByName, 0.8},
        {"share_grey", 20, 20, Glyph, G::Share, "", Ink::ByName, 0.8},
        // The counts row of the me page and the personal home page: shows or videos, fans, follows.
        {"video_off", 18, 18, Glyph, G::PlayScreen, "", Ink::ByName, 0.9},
        {"video_on", 18, 18, Glyph, G::PlayScreen, "", Ink::ByName, 0.9},
        {"fans_off", 18, 18, Glyph, G::Heart, "", Ink::ByName, 0.9},
        {"fans_on", 18, 18, Glyph, G::Heart, "", Ink::ByName, 0.9},
        {"follow_off", 18, 18, Glyph, G::Star, "", Ink::ByName, 0.9},
        {"follow_on", 18, 18, Glyph, G::Star, "", Ink::ByName, 0.9},
        {"58_date_70x70", 35, 35, Glyph, G::Calendar},
        {"video_play", 50, 50, Disc, G::Play, "", Ink::Dark, 0.5},
        {"video_play_icon", 50, 50, Disc, G::Play, "", Ink::Dark, 0.5},
        {"chat_video_play.png", 40, 40, Disc, G::Play, "", Ink::Dark, 0.5},
        {"10_start_personal_customize", 220, 61, Pill, G::None, "开始私人定制"},
        {"02_all_160x80_off", 50, 25, Pill, G::None, "全部"},
        {"11_online_video_icon", 30, 30, Glyph, G::PlayScreen},
        {"13_offline_course_icon_80x80", 30, 30, Glyph, G::Figure},
        {"11_more_160x80_off", 60, 30, Pill, G::None, "更多"},
        {"33_add_comments_240x80_off", 120, 40, Pill, G::None, "评论"},
        {"34_ask_coach_60x60", 30, 30, Glyph, G::Question},
        {"46_start", 96, 37, Pill, G::None, "开始", Ink::On},
        {"personalize_cover", 375, 603, Cover, G::Sliders, "私人定制 · 为你量身打造训练计划"},
        {"47_female_380x380_off", 100, 100, Ringed, G::Female},
        {"47_female_380x380_on", 100, 100, Disc, G::Female},
        {"48_male_380x380_off", 100, 100, Ringed, G::Male},
        {"48_male_380x380_on", 100, 100, Disc, G::Male},
        {"49_female_fullbody", 100, 200, Figure, G::Female, "", Ink::Off},
        {"49_male_fullbody", 100, 200, Figure, G::Male, "", Ink::Off},
        {"50_weight_620x620", 155, 155, Ringed, G::Scale},
        {"52_select_bar_1000x50_1", 250, 15, Steps, G::None, "1"},
        {"52_select_bar_1000x50_2", 250, 15, Steps, G::None, "2"},
        {"52_select_bar_1000x50_3", 250, 15, Steps, G::None, "3"},
        // The small marks before the lines of a course or activity card.
        {"coach_icon", 13, 10.5, Glyph, G::Whistle, "", Ink::Off, 1},
        {"duraion_icon", 9, 10, Glyph, G::Clock, "", Ink::Off, 1},
        {"video_icon", 18.5, 11, Glyph, G::Video, "", Ink::Off, 1},
        {"calendar_icon", 11, 10.5, Glyph, G::Calendar, "", Ink::Off, 1},
        {"time_icon", 11, 11.5, Glyph, G::Clock, "", Ink::Off, 1},
        {"attend_ppl", 6, 9, Glyph, G::Person, "", Ink::Off, 1},
        {"course_number_icon", 10, 10, Glyph, G::List, "", Ink::Off, 1},
        {"awards_icon", 9.5, 10, Glyph, G::Seal, "", Ink::Off, 1},
        {"grade", 13.5, 10.5, Levels, G::None, "2"},
        {"high_level", 25.5, 10, Levels, G::None, "3"},
        {"mid_level", 25.5, 10, Levels, G::None, "2"},
        {"basic_level", 25.5, 10, Levels, G::None, "1"},
        {"free_trail_label", 50, 15, Tag, G::None, "免费试听"},
        {"offline_course_label", 50, 15, Tag, G::None, "线下课程"},
        {"offline_activity_label", 35, 15, Tag, G::None, "活动"},
        {"compet_label", 35, 15, Tag, G::None, "赛事"},
        {"24_label_new", 19.5, 26, Pill, G::None, "新", Ink::Red},
        // The follow button: not followed yet, and followed (its selected state).
        {"add_coach", 84, 20, Pill, G::None, "+ 关注", Ink::Off},
        {"add_coach_already", 84, 20, Pill, G::None, "已关注", Ink::On},
        {"XX.png", 20, 20, Disc, G::Close, "", Ink::Dark, 0.5},
        {"04_dustbin_50x50", 25, 25, Glyph, G::Trash, "", Ink::Off, 0.8},
        {"35_map_icon_50x50", 25, 25, Glyph, G::Map, "", Ink::ByName, 0.8},
        {"25_tie_80x80_off", 40, 40, Glyph, G::Post},
        {"20_corp_icon_80x80", 40, 40, Glyph, G::Building},
        {"21_student_manage_80x80", 24, 24, Glyph, G::People},
        {"37_awards_80x80", 40, 40, Glyph, G::Trophy},
        {"38_experience_80x80", 40, 40, Glyph, G::Briefcase},
        {"61_corp_80x80_off", 40, 40, Glyph, G::Building},
        {"62_coach_80x80_off", 40, 40, Glyph, G::Whistle},
        // The me page's menu (24-point icons before their titles) and the certification list.
        {"04_mytraining_80x80", 24, 24, Glyph, G::Figure}, {"05_editmyprofile_80x80", 24, 24, Glyph, G::IdCard},
        {"06_mymoney_80x80", 24, 24, Glyph, G::Wallet}, {"07_mysharing_80x80", 24, 24, Glyph, G::Picture},
        {"08_mycollect_80x80", 24, 24, Glyph, G::Star}, {"10_mytrust_80x80", 24, 24, Glyph, G::Shield},
        {"11_verify_80x80", 24, 24, Glyph, G::Seal}, {"12_apply_coach_80x80", 24, 24, Glyph, G::Whistle},
        {"14_share_80x80", 24, 24, Glyph, G::Share}, {"15_setting_80x80", 24, 24, Glyph, G::Gear},
        {"16_about_80x80", 24, 24, Glyph, G::Info}, {"22_online_course_80x80", 24, 24, Glyph, G::PlayScreen},
        {"23_offline_course_80x80", 24, 24, Glyph, G::Figure}, {"42_oneforone_80x80", 24, 24, Glyph, G::Calendar},
        {"42_oneforone_setting_80x80", 24, 24, Glyph, G::Sliders}, {"55_outdoor_activity_80x80", 24, 24, Glyph, G::Flag},
        {"47_id_verify_80x80", 24, 24, Glyph, G::IdCard}, {"48_teachercert_verify_80x80", 24, 24, Glyph, G::Certificate},
        {"49_cert_verify_80x80", 24, 24, Glyph, G::Seal}, {"50_coach_verify_80x80", 24, 24, Glyph, G::Whistle},
        {"34_student_50x50", 25, 25, Glyph, G::Cap},
        {"35_schdule_50x50_off", 25, 25, Glyph, G::Calendar},
        {"36_profile_50x50_of", 25, 25, Glyph, G::IdCard},
        // The home pages' section tabs: the chosen tab's icon is the highlighted one, a teal disc
        // whose white mark shows on the chosen tab's teal.
        {"36_profile_50x50_on", 25, 25, Disc, G::IdCard, "", Ink::On, 0.62},
        {"35_schdule_50x50_on", 25, 25, Disc, G::Calendar, "", Ink::On, 0.62},
        {"61_corp_80x80_on", 40, 40, Disc, G::Building, "", Ink::On, 0.62},
        {"62_coach_80x80_on", 40, 40, Disc, G::Whistle, "", Ink::On, 0.62},
        {"qx_jia_goods", 60, 60, Ringed, G::Plus, "", Ink::Off},
        // The withdrawal's result page: the application went through.
        {"couess.png", 60, 60, Tick},
        // A show's forward, comment and praise counts.
        {"show_home_1", 20, 20, Glyph, G::Repost, "", Ink::Off, 0.8},
        {"show_home_2", 20, 20, Glyph, G::Comment, "", Ink::Off, 0.8},
        {"show_home_3", 20, 20, Glyph, G::Heart, "", Ink::Off, 0.8},
        // The photo picker: its camera tile, and the select marks drawn into the top right corner
        // of the 50-point buttons that carry them.
        {"qx_image_Xz.png", 120, 120, Tile, G::Camera, "", Ink::Off, 0.4},
        {"qx_image_wxz.png", 50, 50, Mark},
        {"qx_image_yxz.png", 50, 50, Mark, G::Tick},
        // Recording. The recorder shows "53_flashon" while the torch is off and "53_flashoff"
        // while it is on.
        {"53_flashon_270x170", 44, 28, Glyph, G::Bolt, "", Ink::Off, 0.8},
        {"53_flashoff_270x170", 44, 28, Glyph, G::Bolt, "", Ink::On, 0.8},
        {"btn_capturevideo", 80, 80, Record, G::None, "", Ink::Off},
        {"btn_capturevideo_selected", 80, 80, Record, G::Pause},
        {"record_delete_normal.png", 24, 24, Glyph, G::Backspace, "", Ink::White, 0.8},
        {"record_delete_disable.png", 24, 24, Glyph, G::Backspace, "", Ink::ByName, 0.8},
        {"record_deletesure_normal.png", 24, 24, Glyph, G::Backspace, "", Ink::ByName, 0.8},
        {"touch_focus_not", 90, 90, Glyph, G::Focus, "", Ink::ByName, 0.9},
        // The player's play button is selected while the movie plays, the full-screen one in full screen.
        {"HUDPlay_iPhone", 60, 60, Disc, G::Play, "", Ink::Off, 0.45},
        {"HUDPause_iPhone", 60, 60, Disc, G::Pause, "", Ink::On, 0.45},
        {"notfull.jpg", 40, 40, Tile, G::Shrink, "", Ink::Off, 0.55},
        {"full.jpg", 40, 40, Tile, G::Expand, "", Ink::On, 0.55},
        // Chat. The bubbles stretch at the column after their left cap (5 own, 35 received) and
        // the row after their top cap (35): the tail and the corners lie outside both.
        {"chat_sender_bg", 40, 45, Bubble},
        {"chat_receiver_bg", 45, 45, Bubble},
        {"chat_sender_audio_playing_full", 20, 20, Waves, G::None, "3", Ink::White},
        {"chat_receiver_audio_playing_full", 20, 20, Waves, G::None, "3", Ink::Off},
        {"chat_location_preview", 120, 90, MapPreview, G::Pin},
        {"messageSendFail", 20, 20, Disc, G::Exclamation, "", Ink::Red, 0.6},
        {"messageSendFail.png", 20, 20, Disc, G::Exclamation, "", Ink::Red, 0.6},
        {"imageDownloadFail.png", 60, 60, Placeholder, G::Warning},
        {"faceDelete", 30, 30, Glyph, G::Backspace, "", Ink::Off, 0.8},
        // The input bar's keys: the selected look of each (the keyboard) and the pressed looks
        // are the "on" pictures.
        {"chatBar_record", 36, 36, Ringed, G::Mic, "", Ink::Off},
        {"chatBar_keyboard", 36, 36, Ringed, G::Keyboard, "", Ink::On},
        {"chatBar_face", 36, 36, Ringed, G::Smile, "", Ink::Off},
        {"chatBar_faceSelected", 36, 36, Ringed, G::Smile, "", Ink::On},
        {"chatBar_more", 36, 36, Ringed, G::Plus, "", Ink::Off},
        {"chatBar_moreSelected", 36, 36, Ringed, G::Plus, "", Ink::On},
        {"chatBar_recordBg", 30, 30, Fill, G::None, "", Ink::Off},
        {"chatBar_recordSelectedBg", 30, 30, Fill, G::None, "", Ink::On},
        // The more panel's keys and their pressed looks.
        {"chatBar_colorMore_photo", 50, 50, Ringed, G::Picture, "", Ink::Off},
        {"chatBar_colorMore_photoSelected", 50, 50, Disc, G::Picture, "", Ink::On},
        {"chatBar_colorMore_location", 50, 50, Ringed, G::Pin, "", Ink::Off},
        {"chatBar_colorMore_locationSelected", 50, 50, Disc, G::Pin, "", Ink::On},
        {"chatBar_colorMore_camera", 50, 50, Ringed, G::Camera, "", Ink::Off},
        {"chatBar_colorMore_cameraSelected", 50, 50, Disc, G::Camera, "", Ink::On},
        {"messageToolbarBg", 20, 46, Fill, G::Hairline, "", Ink::Pale},
        // The sample chat screens' tab bar: a white bar under a hairline, the chosen tab marked by
        // a teal line at its foot, so the platform's grey and blue titles read on both.
        {"tabbarBackground", 320, 49, Fill, G::Hairline, "", Ink::White},
        {"tabbarSelectBg", 64, 49, Fill, G::Underline, "", Ink::White},
        {"callBg.png", 75, 133, Fill, G::None, "", Ink::Night},
        {"call_silence", 60, 60, Ringed, G::MicMute, "", Ink::Off},
        {"call_silence_h", 60, 60, Disc, G::MicMute},
        {"call_out", 60, 60, Ringed, G::Speaker, "", Ink::Off},
        {"call_out_h", 60, 60, Disc, G::Speaker},
        // The progress overlay kit: white marks on its dark panel.
        {"error.png", 28, 28, Ringed, G::Close, "", Ink::White},
        {"success.png", 28, 28, Ringed, G::Tick, "", Ink::White},
    };
    // The tab bar: the four slots (home, training, messages, me) are 49 points on the teal bar,
    // the raised centre button "tabbar_5" 60 on the teal disc; "_en" is the selected look.
    const struct {
        G glyph;
        const char* title;
    } tabs[] = {{G::Home, "首页"}, {G::Figure, "训练"}, {G::Chat, "消息"}, {G::Person, "我"}};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "tabbar_" + std::to_string(i + 1);
        list.push_back({name, 49, 49, Tab, tabs[i].glyph, tabs[i].title, Ink::Dim});
        list.push_back({name + "_en", 49, 49, Tab, tabs[i].glyph, tabs[i].title, Ink::On});
    }
    list.push_back({"tabbar_5", 60, 60, Glyph, G::Plus, "", Ink::Light, 0.45});
    list.push_back({"tabbar_5_en", 60, 60, Disc, G::Plus, "", Ink::On, 0.45});
    // The first-start guide: six full-screen pages, each a picture and a line.
    const struct {
        G glyph;
        const char* line;
    } pages[] = {
        {G::PlayScreen, "跟着视频课程，随时随地练武"}, {G::Whistle, "找到身边的好教练和好场馆"},
        {G::Calendar, "线下课程与私人预约，一键加入"}, {G::Trophy, "参加活动和赛事，以武会友"},
        {G::Camera, "发布展示，分享你的训练瞬间"},    {G::Chat, "和教练、学员随时聊天"},
    };
    for (int i = 0; i < 6; ++i)
        list.push_back({"loading_" + std::to_string(i + 1) + ".jpg", 375, 667, Guide, pages[i].glyph, pages[i].line});
    // The app's icon in the desktop's application menu: a figure on a teal tile, 256 pixels as
    // drawn at two pixels a point (installed as share/icons/hicolor/256x256/apps/qxapp.png).
    list.push_back({"AppIcon", 128, 128, Tile, G::Figure, "", Ink::On, 0.68});
    // Voice levels: 001 is silence, 020 the loudest.
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "VoiceSearchFeedback%03d", i);
        list.push_back({name, 100, 60, Meter, G::None, std::to_string(i)});
    }
    // A voice message playing: one, two, then three arcs (the full picture has three).
    for (int i = 0; i <= 3; ++i) {
        const std::string arcs = std::to_string(std::min(i + 1, 3));
        list.push_back({"chat_sender_audio_playing_00" + std::to_string(i), 20, 20, Waves, G::None, arcs, Ink::White});
        list.push_back({"chat_receiver_audio_playing00" + std::to_string(i), 20, 20, Waves, G::None, arcs, Ink::Off});
    }
    return list;
}

} // namespace

const std::vector<Picture>& pictures()
{
    static const std::vector<Picture> list = makePictures();
    return list;
}

const Picture* find(const std::string& name)
{
    for (const auto& picture : pictures()) {
        if (picture.name == name)
            return &picture;
    }
    return nullptr;
}

} // namespace art

/*
 * Runs the banner as one coroutine started by Show(): wait, build the address, download the list,
 * parse it with Init, pick an entry, download its picture and put it up through show_picture. A
 * step that yields nothing usable ends the coroutine, so the canvas is enabled only once a sprite
 * is set. tempBase carries the parsed list from Init to the pick, and bannerAppURL carries the
 * link from show_picture to BtnBanner. The sprite's name is kept so that on_destroy, or the next
 * picture, can remove it from the runtime sprites.
 */
#include "promo/cross_promo_banner.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/downloads.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/link_opener.h"
#include "engine/core/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/runtime_sprites.h"
#include "promo/promo_settings.h"

namespace crane {

CRANE_CLASS(CrossPromoBanner)

namespace {

constexpr double default_delay_seconds = 0.15;

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not expanded again. The searched text must not be empty: an empty one is found at every position
// and the loop would not end.
void replace_all(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Cuts at every character of separators; empty pieces are kept when keep_empty.
std::vector<std::string> split(const std::string& text, const char* separators, bool keep_empty) {
    std::vector<std::string> out;
    std::string piece;
    for (char c : text) {
        if (std::char_traits<char>::find(separators, std::char_traits<char>::length(separators), c)) {
            if (keep_empty || !piece.empty()) out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no separator after it, so it is added here. With keep_empty, "a;b;" gives
    // "a", "b" and an empty piece.
    if (keep_empty || !piece.empty()) out.push_back(piece);
    return out;
}

}  // namespace

std::string percent_encode(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Where char is signed, a byte above 0x7F is negative and c >> 4 would index before the
        // table. As unsigned, the two UTF-8 bytes of an e with an acute accent come out as
        // "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
    return out;
}

void CrossPromoBanner::describe(ClassBuilder<CrossPromoBanner>& c) {
    c.field("showOnStart", &CrossPromoBanner::showOnStart)
        .field("onceShow", &CrossPromoBanner::onceShow)
        .field("delay", &CrossPromoBanner::delay)
        .field("removeThisApp", &CrossPromoBanner::removeThisApp)
        .field("bannerServerURL", &CrossPromoBanner::bannerServerURL)
        .field("uiBannerImg", &CrossPromoBanner::uiBannerImg)
        .operation("Show", &CrossPromoBanner::Show)
        .operation("BtnBanner", &CrossPromoBanner::BtnBanner);
    // Runtime state: not in scenes, not copied.
    c.state(&CrossPromoBanner::bannerAppURL).state(&CrossPromoBanner::tempBase);
}

ui::Canvas* CrossPromoBanner::CanvasBanner() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->get_component<ui::Canvas>()) return c;
    return nullptr;
}

void CrossPromoBanner::on_start() {
    bool may_show = true;
    // With onceShow set, the first such banner to start sets the flag and may show; a later one
    // finds it set and may not. A banner without onceShow neither sets the flag nor is held back
    // by it.
    if (CrossPromoData::isCrossShowed)
        may_show = !onceShow;
    else if (onceShow)
        CrossPromoData::isCrossShowed = true;  // used up even when this one does not show
    // When the banner does not show by itself, the scene's delay is overwritten with -1, so a
    // later Show() waits the default 0.15 seconds.
    if (showOnStart && may_show)
        Show();
    else
        delay = -1;
}

void CrossPromoBanner::on_destroy() {
    if (!sprite_name_.empty()) ui::RuntimeSprites::remove(sprite_name_);
    sprite_name_.clear();
}

void CrossPromoBanner::Show() { start_routine(ShowBanner()); }

void CrossPromoBanner::BtnBanner() {
    Log::info("OPEN " + printable_address(bannerAppURL));
    open_link(bannerAppURL);
    if (ui::Canvas* c = CanvasBanner()) c->set_enabled(false);
}

std::string CrossPromoBanner::GetCompanyName() {
    const std::string package = AppIdentity::package();
    const auto first = package.find('.');
    if (first == std::string::npos) return {};
    const auto second = package.find('.', first + 1);
    // For "com.crane.game" first is 3 and second is 9, so substr(4, 5) gives "crane". With a
    // single dot, as in "com.crane", everything after it is taken.
    return package.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string CrossPromoBanner::list_address() const {
    std::string url = PromoSettings::read(world().profile()).list_address(bannerServerURL);
    if (url.empty()) return {};
    // percent_encode turns '{' and '}' into %7B and %7D, so the inserted company part cannot be
    // mistaken for the "{1}" replaced next.
    replace_all(url, "{0}", percent_encode(GetCompanyName()));
    replace_all(url, "{1}", "android");
    return url;
}

bool CrossPromoBanner::Init(const std::string& _txtFile) {
    tempBase.clear();
    for (const std::string& line : split(_txtFile, "\r\n", false)) {
        // Empty fields are kept so that positions hold: "a,,5" has three fields, the second one
        // empty and refused below as an identifier.
        const std::vector<std::string> fields = split(line, ";,", true);
        // One short line rejects the whole list, entries already taken included, whereas a bad
        // identifier costs only its own line.
        if (fields.size() < 2) {
            tempBase.clear();
            return false;
        }
        // The identifier goes into a store link: anything else could change what it opens.
        if (!is_package_name(fields[1])) {
            Log::warning("CrossPromoBanner: \"" + printable_address(fields[1]) +
                         "\" in the list is not a package identifier; its line is skipped");
            continue;
        }
        tempBase.emplace_back(fields[0], fields[1], fields.size() > 2 ? fields[2] : std::string());
    }
    RemoveThis();
    return true;
}

void CrossPromoBanner::RemoveThis() {
    if (!removeThisApp) return;
    // The own identifier is put in ASCII lower case; the entries are compared with it as the list
    // spells them.
    std::string own = AppIdentity::package();
    for (char& ch : own)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    for (auto it = tempBase.begin(); it != tempBase.end(); ++it)
        if (it->bundle == own) {
            // erase invalidates the iterator, so the method returns at once. Only the first
            // matching entry is dropped.
            tempBase.erase(it);
            return;
        }
}

Routine CrossPromoBanner::ShowBanner() {
    co_await wait_seconds(delay > 0 ? delay : default_delay_seconds);

    const std::string address = list_address();
    if (address.empty()) {
        Log::info("CrossPromoBanner: no list address is set; no banner");
        co_return;
    }
    // Checked even when the address holds no "{0}": without a company part nothing is downloaded.
    if (GetCompanyName().empty()) {
        Log::warning("CrossPromoBanner: the package identifier \"" + printable_address(AppIdentity::package()) +
                     "\" has no company part; no banner");
        co_return;
    }
    Downloads& downloads = world().system<Downloads>();
    DownloadRef list = downloads.get_text(address);
    co_await wait_download(list);
    if (list->text().empty()) {
        // Speaks up only for a download that succeeded with nothing in it; after a failure the
        // coroutine ends without a message of its own.
        if (list->succeeded()) Log::info("CrossPromoBanner: the list is empty; no banner");
        co_return;
    }
    if (!Init(list->text())) {
        Log::warning("CrossPromoBanner: the list from \"" + printable_address(address) +
                     "\" has a line with fewer than two fields; no banner");
        co_return;
    }
    if (tempBase.empty()) {
        Log::info("CrossPromoBanner: the list names no other game; no banner");
        co_return;
    }

    // The list is known not to be empty here, and the upper bound is its size, so Random::range
    // has to leave that end out. The entry is copied because another Show() could rebuild tempBase
    // while this one waits for the picture.
    const CrossGame picked = tempBase[static_cast<std::size_t>(Random::range(0, static_cast<int>(tempBase.size())))];
    DownloadRef picture = downloads.get_picture(picked.img);
    co_await wait_download(picture);
    if (!picture->picture()) co_return;  // the download has said why
    show_picture(picked, picture->picture());
}

void CrossPromoBanner::show_picture(const CrossGame& game, std::shared_ptr<const Picture> picture) {
    ui::Image* image = uiBannerImg.get();
    ui::Canvas* canvas = CanvasBanner();
    if (!image || !canvas) {
        Log::warning(std::string("CrossPromoBanner: ") + (image ? "no canvas above the banner" : "uiBannerImg is not set") +
                     "; no banner");
        return;
    }
    // The new sprite is added and set on the image before the old one is removed, so the image
    // does not name a removed sprite in between.
    const std::string previous = sprite_name_;
    sprite_name_ = ui::RuntimeSprites::add(std::move(picture));
    image->set_sprite(sprite_name_);
    if (!previous.empty()) ui::RuntimeSprites::remove(previous);
    canvas->set_enabled(true);
    bannerAppURL = game.GetUrl();
}

}  // namespace crane

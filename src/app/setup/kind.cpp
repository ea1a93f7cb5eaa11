// The setup panes' kinds: settings, layouts, keys, appearance, shaders and
// credits.
#include "app/app.h"
#include "app/kindrow.h"
#include "fsbrowse/fsbrowse.h"
#include "i18n/i18n.h"
#include "views/setup/credits.h"

namespace app {

constinit const kindRow kSettingsRow{
    .kind = kKindSettings,
    .slug = "settings",
    .name = i18n::Mark("Settings"),
    .icon = 25,
    .menu = kindMenu::Setup,
    .menuPlace = 5,
    .make = makeBy<views::NewSettings>,
    .body = bodyAs<views::Settings, &App::drawSettingsPane>,
    .popout = {760, 640, 0, 0.75f},
    .setupPlace = 0,
    .help = views::helpSettings,
};

constinit const kindRow kLayoutRow{
    .kind = kKindLayout,
    .slug = "layout",
    .name = i18n::Mark("Layouts"),
    .icon = 53,
    .menu = kindMenu::Setup,
    .menuPlace = 2,
    .make = makeBy<views::NewLayoutState>,
    .body = bodyAs<views::LayoutState, &App::drawLayoutPane>,
    .popout = {720, 680, 0, 0.8f},
    .setupPlace = 1,
    .help = views::helpLayouts,
};

constinit const kindRow kKeysRow{
    .kind = kKindKeys,
    .slug = "keys",
    .name = i18n::Mark("Keys"),
    .icon = 83,
    .menu = kindMenu::Setup,
    .menuPlace = 6,
    .make = makeBy<views::NewKeysState>,
    .body = bodyAs<views::KeysState, &App::drawKeysPane>,
    .popout = {820, 680, 0.55f, 0.8f},
    .setupPlace = 5,
    .help = views::helpKeys,
};

constinit const kindRow kThemeRow{
    .kind = kKindTheme,
    .slug = "theme",
    .name = i18n::Mark("Appearance"),
    .icon = 71,
    .menu = kindMenu::Setup,
    .menuPlace = 3,
    .make = makeAs<views::ThemeState>,
    .body = bodyAs<views::ThemeState, &App::drawThemePane>,
    .popout = {780, 680, 0, 0.8f},
    .setupPlace = 4,
    .help = views::helpAppearance,
};

constinit const kindRow kShadersRow{
    .kind = kKindShaders,
    .slug = "shaders",
    .name = i18n::Mark("Shaders"),
    .icon = 91,
    .menu = kindMenu::Setup,
    .menuPlace = 4,
    .make = makeBy<views::NewShaderPane>,
    .body = bodyAs<views::ShaderPane, &App::drawShadersPane>,
    .popout = {700, 640, 0, 0.75f},
    .setupPlace = 6,
    .help = views::helpShaders,
};

constinit const kindRow kCreditsRow{
    .kind = kKindCredits,
    .slug = "credits",
    .name = i18n::Mark("Credits"),
    .icon = 93,
    .menu = kindMenu::Setup,
    .menuPlace = 7,
    .make = makeAs<views::CreditsState>,
    .body = bodyAs<views::CreditsState,
                   [](App& a, views::CreditsState& cs, const paneCall& c) {
                     if (views::DrawCreditsPane(a.Ctx(), c.id, c.r, cs, fsbrowse::URLOpenAvailable()).OpenHome)
                       a.openHome();
                   }>,
    .popout = {640, 640, 0, 0.75f},
    .setupPlace = 7,
    .help = views::helpCredits,
};

}  // namespace app

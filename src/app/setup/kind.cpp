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
    .icon = ui::IconSliders,
    .make = makeBy<views::NewSettings>,
    .body = bodyAs<views::Settings, &App::drawSettingsPane>,
    .popout = {760, 640, 0, 0.75f},
    .help = views::helpSettings,
};

constinit const kindRow kLayoutRow{
    .kind = kKindLayout,
    .slug = "layout",
    .name = i18n::Mark("Layouts"),
    .icon = ui::IconWindow,
    .make = makeBy<views::NewLayoutState>,
    .body = bodyAs<views::LayoutState, &App::drawLayoutPane>,
    .popout = {720, 680, 0, 0.8f},
    .help = views::helpLayouts,
};

constinit const kindRow kKeysRow{
    .kind = kKindKeys,
    .slug = "keys",
    .name = i18n::Mark("Keys"),
    .icon = ui::IconKeys,
    .make = makeBy<views::NewKeysState>,
    .body = bodyAs<views::KeysState, &App::drawKeysPane>,
    .popout = {820, 680, 0.55f, 0.8f},
    .help = views::helpKeys,
};

constinit const kindRow kThemeRow{
    .kind = kKindTheme,
    .slug = "theme",
    .name = i18n::Mark("Appearance"),
    .icon = ui::IconContrast,
    .make = makeAs<views::ThemeState>,
    .body = bodyAs<views::ThemeState, &App::drawThemePane>,
    .popout = {780, 680, 0, 0.8f},
    .help = views::helpAppearance,
};

constinit const kindRow kShadersRow{
    .kind = kKindShaders,
    .slug = "shaders",
    .name = i18n::Mark("Shaders"),
    .icon = ui::IconSun,
    .make = makeBy<views::NewShaderPane>,
    .body = bodyAs<views::ShaderPane, &App::drawShadersPane>,
    .popout = {700, 640, 0, 0.75f},
    .help = views::helpShaders,
};

constinit const kindRow kCreditsRow{
    .kind = kKindCredits,
    .slug = "credits",
    .name = i18n::Mark("Credits"),
    .icon = ui::IconHeart,
    .make = makeAs<views::CreditsState>,
    .body = bodyAs<views::CreditsState,
                   [](App& a, views::CreditsState& cs, const paneCall& c) {
                     if (views::DrawCreditsPane(a.Ctx(), c.id, c.r, cs, fsbrowse::URLOpenAvailable()).OpenHome)
                       a.openHome();
                   }>,
    .popout = {640, 640, 0, 0.75f},
    .help = views::helpCredits,
};

}  // namespace app

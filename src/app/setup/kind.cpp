// The setup panes' kinds: settings, layouts, keys, appearance, shaders and
// credits.
#include "app/app.h"
#include "app/kindrow.h"
#include "fsbrowse/fsbrowse.h"
#include "i18n/i18n.h"
#include "views/setup/credits.h"

namespace app {

// Each row ties a kind to its key, translatable title, icon, state maker, App draw body, four
// numbers passed as given, and help text.
constinit const kindRow kSettingsRow = rigFree(ordinaryRow(kKindSettings, "settings", i18n::Mark("Settings"), ui::IconSliders,
    makeBy<views::NewSettings>, bodyAs<views::Settings, &App::drawSettingsPane>, {760, 640, 0, 0.75f}, views::helpSettings));

constinit const kindRow kLayoutRow = rigFree(ordinaryRow(kKindLayout, "layout", i18n::Mark("Layouts"), ui::IconWindow,
    makeBy<views::NewLayoutState>, bodyAs<views::LayoutState, &App::drawLayoutPane>, {720, 680, 0, 0.8f}, views::helpLayouts));

// The Keys pane's body is App::drawKeysPane, which applies the pane's answers after drawing it.
constinit const kindRow kKeysRow = rigFree(ordinaryRow(kKindKeys, "keys", i18n::Mark("Keys"), ui::IconKeys,
    makeBy<views::NewKeysState>, bodyAs<views::KeysState, &App::drawKeysPane>, {820, 680, 0.55f, 0.8f}, views::helpKeys));

constinit const kindRow kThemeRow = rigFree(ordinaryRow(kKindTheme, "theme", i18n::Mark("Appearance"), ui::IconContrast,
    makeAs<views::ThemeState>, bodyAs<views::ThemeState, &App::drawThemePane>, {780, 680, 0, 0.8f}, views::helpAppearance));

constinit const kindRow kShadersRow = rigFree(ordinaryRow(kKindShaders, "shaders", i18n::Mark("Shaders"), ui::IconSun,
    makeBy<views::NewShaderPane>, bodyAs<views::ShaderPane, &App::drawShadersPane>, {700, 640, 0, 0.75f}, views::helpShaders));

// Credits has no App draw member: its body is a lambda that gives DrawCreditsPane
// fsbrowse::URLOpenAvailable() and calls openHome only when the pane answers OpenHome.
constinit const kindRow kCreditsRow = rigFree(ordinaryRow(kKindCredits, "credits", i18n::Mark("Credits"), ui::IconHeart,
    makeAs<views::CreditsState>,
    bodyAs<views::CreditsState,
           [](App& a, views::CreditsState& cs, const paneCall& c) {
             if (views::DrawCreditsPane(a.Ctx(), c.id, c.r, cs, fsbrowse::URLOpenAvailable()).OpenHome) a.openHome();
           }>,
    {640, 640, 0, 0.75f}, views::helpCredits));

}  // namespace app

// app::App's members for the demo artwork (demo.cpp).
// Included by app/app.h inside the class, after the shell's own members:
// not a header of its own.
 public:
  // ---- the demo artwork (demo.cpp) ----
  // Fills the document with the named demo drawing ("cloud" for any name
  // it does not know).
  void SeedDemo(std::string_view name);
  // The names SeedDemo knows, "cloud" first.
  static std::span<const std::string_view> DemoNames();

 private:
  // ---- the demo artwork (demo.cpp) ----
  void seedCloud();
  void seedLayers();
  void seedMirror();
  void seedClip();
  void seedLasso();
  void seedPalettes();
  void seedDeck();
  void seedTexture();
  void seedRig();

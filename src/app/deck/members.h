// app::App's members for the layer deck (deck.cpp). Included by app/app.h
// inside the class, after the shell's own members: not a header of its own.
 public:
  // ---- the layer deck (deck.cpp) ----
  void drawDeckPane(std::string_view id, int paneID, views::Deck& dk, rl::Rectangle r);
  void applyDeck(const views::DeckAction& a);
  // Where the deck's cards stand: the model's place, or the document's
  // before there is a model.
  mesh::Place deckPlace() const;
  const ui::Menu& PresetMenu() const { return presetMenu_; }

  // Set by "deckdrag": the next layer deck starts a drag of the active layer.
  bool DeckDrag() const { return deckDrag_; }
  void ClearDeckDrag() { deckDrag_ = false; }

 private:
  bool deckDrag_ = false;

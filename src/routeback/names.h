// The board's records under the names the design file gives them, for the
// session reader: a router's session names every net, layer, padstack and
// part as the design file it routed wrote it.
#ifndef ORVEX_ROUTEBACK_NAMES_H_
#define ORVEX_ROUTEBACK_NAMES_H_

#include <string>
#include <string_view>
#include <unordered_map>

#include "reader/session.h"

// The name a session gives for the text `written` that the design file
// carries for a name: that text without the quotes enclosing it.
std::string sessionNameOf(std::string_view written);

class BoardNames : public SessionNames {
 public:
  // Indexes the board in design() as it stands; each name is made once,
  // through the writer's own name functions (designName, the written
  // padstack names, which say in the log when styles of one name are told
  // apart). Where two records come out under one name, the first of its
  // list wins.
  BoardNames();

  bool findNet(std::string_view name, Net** net) override;
  const Layer* findSignalLayer(std::string_view name) override;
  PadStyle* findPadstack(std::string_view name) override;
  CompInst* findComponent(std::string_view name) override;

 private:
  template <class T>
  using ByName = std::unordered_map<std::string, T*>;
  ByName<Net> nets_;
  ByName<const Layer> layers_;
  ByName<PadStyle> padstacks_;
  ByName<CompInst> components_;
};

#endif  // ORVEX_ROUTEBACK_NAMES_H_

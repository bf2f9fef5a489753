/*
 * Holds the two installed services as plain pointers it does not own; each falls back separately
 * to the one local provider while null.
 */
#include "platform/Adverts.h"

#include "platform/AdvertsLocalProvider.h"

namespace gloam {

namespace {
AdService* g_first = nullptr;
PlacementService* g_second = nullptr;
}  // namespace

AdService& adService() {
    return g_first ? *g_first : localAdverts();
}

PlacementService& placementService() {
    return g_second ? *g_second : localAdverts();
}

void setAdServices(AdService* first, PlacementService* second) {
    g_first = first;
    g_second = second;
}

}  // namespace gloam

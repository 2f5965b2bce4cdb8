#pragma once

#include "scene/component_service_client.h"

namespace dioramix {

class KLRScene;

/// Hands `client` each service that it wants. True if it took them all, and for a null client.
bool ProvideComponentServices(IKLRImageStreamClient* client, KLRScene& scene);

}  // namespace dioramix

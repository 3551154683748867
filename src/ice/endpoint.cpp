/*
 * Formats an endpoint as dotted IPv4 and port, highest address byte first.
 */
#include "ice/endpoint.h"

std::string EndpointText(Endpoint e) {
    return std::to_string(e.ip >> 24) + '.' + std::to_string((e.ip >> 16) & 0xff) + '.' +
           std::to_string((e.ip >> 8) & 0xff) + '.' + std::to_string(e.ip & 0xff) + ':' + std::to_string(e.port);
}

/* Compiled as C: the public header must stay valid C. Calls a few functions
   with null handles, which must fail quietly rather than crash. */
#include "tarvo/api/tarvo.h"

int main(void) {
    char buffer[4] = "abc";
    if (RouteingEngineIsOkay(0) != 0) return 1;
    if (RouteGetDistance(0) != 0) return 1;
    if (PlaceGetEasting(0) != 0 || PlaceGetNorthing(0) != 0) return 1;
    PlaceGetName(0, buffer, 4);
    DestroyObject(0);
    return 0;
}

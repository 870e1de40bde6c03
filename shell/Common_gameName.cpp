/*
 * Turns a phase number into its text name, from a fixed table for the known phases and from the
 * number itself for others.
 */
#include "framework/utils/Common.h"
#include "shell/GameNumber.h"

#include <cstdio>
#include <map>

std::string Common::getGameName(int gameNumber) {
    static const std::map<int, std::string> s_names = {
        {GameNumberWelcome, "P001Welcome"},       {GameNumberSpa, "P002Spa"},
        {GameNumberMakeUp, "P003MakeUp"},         {GameNumberDressUp, "P004DressUp"},
        {GameNumberMovieHouse, "P005MovieHouse"}, {GameNumberCoffee, "P006Coffee"},
        {GameNumberOuting, "P007Outing"},         {GameNumberMap, "P008Map"},
        {GameNumberStory, "P009Story"},
    };
    auto it = s_names.find(gameNumber);
    if (it != s_names.end()) return it->second;
    // Pads to three digits, so 12 gives "P012"; the buffer holds any int.
    char text[24];
    std::snprintf(text, sizeof text, "P%03d", gameNumber);
    return text;
}

/*
 * Takes the links and names the list after the first link's file name.
 */
#include "player/resources/named_file_link_data.h"

DS_NamedFileLinkData::DS_NamedFileLinkData(std::vector<DS_ImageFileLink> links) : links(std::move(links))
{
    if (!this->links.empty()) name.value = this->links.front().GetFileName();
}

#pragma once
// Private to engine/nav: baked navmesh data kept on disk, one file per cache key. A file that is
// short, damaged or made for another key reads as Damaged and is simply baked over.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ob {

enum class NavCacheRead { Hit, Missing, Damaged };

/// $XDG_CACHE_HOME/outbreak/navmesh, else $HOME/.cache/outbreak/navmesh; empty when neither is set.
std::string defaultNavCacheDirectory();
/// The file that holds the data for `key`.
std::string navCacheFile(const std::string& directory, uint64_t key);
/// Reads the data stored for `key`. Hit with empty data means "baked, nothing walkable". Data that
/// passes the checksum but is no well-formed Detour tile (navTileDataValid) is Damaged too.
NavCacheRead readNavCache(const std::string& directory, uint64_t key, std::vector<unsigned char>& data);
/// Whether `data` is a Detour tile that Detour can take without reading or writing outside it: Detour
/// trusts every count and index in its data, so the cache checks them (sizes, vertex, neighbour, detail
/// and tree indices, detail triangles, off-mesh polygons, positions in range) before any of it reaches
/// Detour.
bool navTileDataValid(const unsigned char* data, std::size_t size);
/// Writes through a temporary file and a rename, so a reader never sees half a file. False (warning
/// logged) on any failure.
bool writeNavCache(const std::string& directory, uint64_t key, const unsigned char* data, std::size_t size);

}  // namespace ob

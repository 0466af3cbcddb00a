# The game's process-wide state is only what it means to keep for the whole run: the ads
# manager and its three events, the cross-promotion banner's once-per-run flag, the older
# yard menu's level fields and the cargo controller's instance. Everything else belongs to
# a world, so one run's scene cannot leak into the next or into another world. This reads
# the writable data of every object file of the game's floors and names anything new.
#   cmake -DOBJECTS=a.o|b.o|... -DOBJDUMP=objdump -P game_statics_check.cmake
string(REPLACE "|" ";" objects "${OBJECTS}")

# "source file: symbol" patterns; the source is the object's path inside its floor.
set(allowed
  "ads/orvek_ads_manager\\.cpp: crane::\\(anonymous namespace\\)::live_instance$"
  "ads/orvek_ads_manager\\.cpp: crane::OrvekAdsManager::(IncentivizedComplited|IncentivizedIncomplited|InterstitialCompleted)$"
  "promo/cross_promo_data\\.cpp: crane::CrossPromoData::isCrossShowed$"
  ": crane::LevelInfo::[A-Za-z0-9_]+$"
  "yard/goods_controller\\.cpp: crane::GoodsController::_instance$"
  # The declared names: each made once at start-up from a literal and never changed.
  ": crane::[a-z]+_names::[A-Za-z0-9_:]+$"
  # The missions' level tables: built on first use and never changed.
  "bridge/bb_mission_manager[a-z_]*\\.cpp: crane::\\(anonymous namespace\\)::levels\\(\\)::table$")
# Not state: class, surface-word and sprite-look registration, the unwinder's references, local labels, the data a
# sanitizer or coverage build adds (Clang leaves its source locations unnamed).
set(ignored "^guard variable for " "^crane::crane_(class_registrar|surface_words|sprite_looks)_[0-9]+$" "DW\\.ref\\." "^\\.L"
  "^_*(asan|odr_asan|sancov|ubsan|llvm|profc|profd)" "^__unnamed_[0-9]+$")

set(seen_instance FALSE)
set(errors "")
# The precompiled headers come with the objects; they hold no symbols.
list(FILTER objects INCLUDE REGEX "\\.o(bj)?$")
foreach(o ${objects})
  execute_process(COMMAND ${OBJDUMP} -t -C ${o} RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${o}: ${err}")
  endif()
  string(REGEX REPLACE "^.*\\.dir/(\\./)?(.*)\\.o(bj)?$" "\\2" source "${o}")
  string(REPLACE ";" "," out "${out}")
  string(REPLACE "\n" ";" lines "${out}")
  foreach(line IN LISTS lines)
    # value, flags, section, tab, size, name
    if(NOT line MATCHES "^[0-9a-f]+ (.......) ([^ \t]+)\t[0-9a-f]+ +(.*)$")
      continue()
    endif()
    set(flags "${CMAKE_MATCH_1}")
    set(section "${CMAKE_MATCH_2}")
    set(name "${CMAKE_MATCH_3}")
    string(REGEX REPLACE "^\\.hidden " "" name "${name}")
    if(NOT flags MATCHES "O" OR NOT section MATCHES "^\\.(bss|data|tbss|tdata)(\\.|$)"
       OR section MATCHES "^\\.data\\.rel\\.ro")
      continue()
    endif()
    set(skip FALSE)
    foreach(p ${ignored})
      if(name MATCHES "${p}")
        set(skip TRUE)
      endif()
    endforeach()
    if(skip)
      continue()
    endif()
    set(entry "${source}: ${name}")
    if(entry STREQUAL "yard/goods_controller.cpp: crane::GoodsController::_instance")
      set(seen_instance TRUE)
    endif()
    set(ok FALSE)
    foreach(p ${allowed})
      if(entry MATCHES "${p}")
        set(ok TRUE)
      endif()
    endforeach()
    if(NOT ok)
      string(APPEND errors "  ${entry} (${section})\n")
    endif()
  endforeach()
endforeach()

# A reading that found nothing at all would pass for the wrong reason.
if(NOT seen_instance)
  message(FATAL_ERROR "the scan did not see GoodsController::_instance; it reads no symbols:\n${OBJECTS}")
endif()
if(errors)
  message(NOTICE "${errors}")
  message(FATAL_ERROR "process-wide state in the game beyond what it keeps for the whole run; "
                      "keep it in the world (a behaviour reaches it through world())")
endif()

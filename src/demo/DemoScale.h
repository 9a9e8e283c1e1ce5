#pragma once

#include <string>

namespace mivo::demo {

/// How big the generated installation is. The generator reads everything size-related from here.
struct TDemoScale {
    std::string Name;        ///< "demo" or "eu"
    int Countries = 2;       ///< number of countries
    int Regions = 8;         ///< NUTS1 regions over all countries
    int TargetCells = 1500;  ///< approximate number of 10 km cells
    int ApplicationsPerYear = 3000;
    int CentreE = 430;        ///< centre of the land, 10 km units of ETRS89-LAEA easting
    int CentreN = 290;        ///< centre of the land, 10 km units of northing
    double Elongation = 1.6;  ///< north-south over east-west extent of the land
};

/// The small installation: two countries, 8 regions, about 1,500 cells, a few thousand applications.
TDemoScale DemoScaleSmall();
/// A continent: about 90 regions in 12 countries, 45,000 cells, 100,000 applications a year.
TDemoScale DemoScaleEurope();
/// The scale of that name ("demo" or "eu"); raises EDemoError for another name.
TDemoScale DemoScaleByName(const std::string& name);

}  // namespace mivo::demo

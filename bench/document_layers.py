#!/usr/bin/env python3
"""`mapweave convert` on documents of 200 and of 2,000 feature layers, whose renderers have 20 classes each.

The aims, below, are 1.2 s for the larger, and ten times the time and memory of the smaller.
"""
import json
import tempfile
from pathlib import Path

from support.measure import Aim, aimed, compared, cost, program

FEW, MANY = 200, 2000
CLASSES = 20
SECONDS_AIM = 1.2  # of processor time for MANY layers
AIM = Aim(time=MANY / FEW, memory=MANY / FEW)  # of the document of FEW layers
POINTS, LINES, AREAS = 1, 3, 4


def new(class_name, **members):
    return {"$class": class_name, **members}


def symbol(shape, index):
    color = new("RgbColor", Red=12 * index, Green=90, Blue=255 - 12 * index)
    if shape == POINTS:
        return new("SimpleMarkerSymbol", Size=4 + index, Color=color)
    if shape == LINES:
        return new("SimpleLineSymbol", Width=0.5 + index / 4, Color=color)
    return new("SimpleFillSymbol", Color=color, Outline=new("SimpleLineSymbol", Width=0.4))


def unique_values(shape):
    classes = [new("UniqueValueLegendClass", Label=f"Kind {i}", Values=[str(i)], Symbol=symbol(shape, i))
               for i in range(CLASSES)]
    return new("UniqueValueRenderer", FieldNames=["VALUE"], LegendGroups=[new("RendererLegendGroup", Classes=classes)])


def class_breaks(shape):
    classes = [new("RendererLegendClass", Label=f"up to {i}", Symbol=symbol(shape, i)) for i in range(CLASSES)]
    return new("ClassBreaksRenderer", Field="VALUE", Breaks=list(range(CLASSES)), Classes=classes)


def layer(index):
    shape = (POINTS, LINES, AREAS)[index % 3]
    data = new("FeatureClass", Name=f"Theme{index}", ShapeType=shape,
               WorkspaceName=new("WorkspaceName", PathName="survey"), Fields=[new("Field", Name="VALUE", Type=1)])
    renderer = (unique_values, class_breaks)[index % 2](shape)
    return {**new("FeatureLayer", Name=f"Theme {index}", FeatureClass=data, Renderer=renderer), "$id": f"layer{index}"}


def write_document(file, count):
    """Layer by layer, since the peak memory of a child process starts at that of its parent."""
    file.write('{"$class": "MapDocument", "Maps": [{"$class": "Map", "$id": "map", "Name": "Atlas", "Layers": [\n')
    for index in range(count):
        file.write((",\n" if index else "") + json.dumps(layer(index)))
    items = [new("ArrangedLegendItem", Layer={"$ref": f"layer{index}"}) for index in range(count)]
    box = new("Polygon", Coordinates=[1, 1, 1, 9, 9, 9, 9, 1, 1, 1])
    page = new("PageLayout", Elements=[
        new("MapSurroundFrame", Geometry=box, MapFrame={"$ref": "frame"},
            Surround=new("Legend", Map={"$ref": "map"}, Items=items)),
        {**new("MapFrame", Geometry=box, Map={"$ref": "map"}), "$id": "frame"}])
    file.write(f']}}], "PageLayout": {json.dumps(page)}}}\n')


def main():
    mapweave = program()
    with tempfile.TemporaryDirectory() as name:
        costs = []
        for count in (FEW, MANY):
            document = Path(name, f"atlas{count}.pld")
            with document.open("w") as file:
                write_document(file, count)
            costs.append(cost(mapweave, "convert", document, "--out", Path(name, f"out{count}")))
        few, many = costs
        seconds = aimed(f"{many.seconds:.2f} s", f"{SECONDS_AIM} s", many.seconds <= SECONDS_AIM)
        print(f"Document of {MANY} layers, {seconds}: {compared(many, few, AIM)} of {FEW} layers")


if __name__ == "__main__":
    main()

import { Download, Keyboard, Link2, Maximize, Minus, PanelRight, Plus, Redo2, Search, Sparkles, Undo2 } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { isApplePlatform } from '../../core/prefs/keys';
import { toast } from '../../core/shared/toast';
import { MapCanvas, type MapCanvasHandle, type MapCanvasProps, type PageCommand } from '../canvas/MapCanvas';
import { MapScene } from '../canvas/mapScene';
import { minimapShown } from '../canvas/minimap';
import { resolveCanvasTheme, type CanvasTheme } from '../canvas/theme';
import { ANIMATION_SWITCH_TITLES, animationState, breathingOn, systemMotion } from '../canvas/motion';
import { useSnapshot, useStore } from '../../core/react/useStore';
import type { Versioned } from '../../core/shared/listenable';
import { LAYOUT_LABELS } from '../layouts';
import type { MapStore } from '../store';
import { LAYOUTS, type MapLayout } from '../types';
import { importMapFile, saveMapJSON, saveMapMarkdown, saveMapPng, saveMapSvg } from './files';
import { curveLines, curveStyle } from '../canvas/curves';
import { visibleIds } from '../layouts';
import type { SvgScene } from './svgExport';
import type { SaveStatus } from './pageSync';
import { ToolbarMenu } from './ToolbarMenu';
import { FilterMenu } from './FilterMenu';
import { GroupDialog } from './GroupDialog';
import type { MapPageLinks } from './mapPanelDeps';
import { mapPrefs } from './mapPrefs';
import { filterActive, filterChoices, mapLooks, NO_FILTER, NO_SEARCH, type FilterState, type SearchState } from './mapSearch';
import { panelFor } from './panelFields';
import type { PanelCommands } from './panelParts';
import { SearchBar } from './SearchBar';
import { SidePanel } from './SidePanel';
import { ShortcutSheet } from './ShortcutSheet';
import { PanelText } from './PanelText';
import { OutlineView } from './OutlineView';
import { readViewChoice, writeViewChoice, type ViewChoice } from './viewChoice';
import { AiAssistMenu } from '../suggest/AiAssistMenu';
import { SuggestionBusy, SuggestionPanel } from '../suggest/SuggestionPanel';
import { SuggestionSession } from '../suggest/suggestions';
import { previewProvider } from '../suggest/previewProvider';
import { loadPdfJs } from '../fromDocument/pdfjsLoader';
import type { Proposal } from '../suggest/proposal';
import { ghostId } from '../suggest/ghosts';
import '../suggest/suggest.css';
import './mapView.css';
import './mapPanel.css';

export interface MapViewProps extends Pick<MapCanvasProps, 'onOpenNotes' | 'onRenamed' | 'confirmDelete'> {
  store: MapStore;
  /** The page title, for file names and exports. */
  title: string;
  readOnly: boolean;
  /** The save status and its source, when the map is saved by its page. */
  saving?: Versioned & { readonly saveStatus: SaveStatus };
  /** An imported file's title, offered when the page has none. */
  onImportedTitle?: (title: string) => void;
  /** The map page's id and the workspace pages its ideas link to. */
  pageId?: string;
  pages?: MapPageLinks;
  /** An idea id, or a notes page id, to focus when the map opens. */
  target?: string;
  /** Every change of the map title field sets the page title. */
  onTitleChange?: (title: string) => void;
}

const EMPTY: ReadonlySet<string> = new Set();

/** The canvas theme in effect, following the application's theme on the root element for "app". */
function canvasThemeNow(pref: 'dark' | 'light' | 'app'): CanvasTheme {
  return resolveCanvasTheme(pref, typeof document === 'undefined' ? null : document.documentElement.getAttribute('data-theme'));
}
/** The only provider: local templates, outlines and documents read on this device. */
const provider = previewProvider({ pdf: loadPdfJs });
/** What an open proposal keeps clear at the bottom of the canvas. */
const SUGGESTIONS_HEIGHT = 300;

/** The panel's width on a wide window; narrower windows get it over the lower part of the view. */
const PANEL_WIDTH = 344;

const STATUS: Readonly<Record<SaveStatus, [string, string]>> = {
  saved: ['Saved', 'All changes saved on this device'],
  saving: ['Saving…', 'Saving…'],
  error: ['Not saved — retrying', 'Couldn’t save yet — retrying. Your changes are kept.'],
};

function SaveState({ source }: { source: Versioned & { readonly saveStatus: SaveStatus } }) {
  const status = useStore(source, (s) => s.saveStatus);
  const [text, tip] = STATUS[status];
  return (
    <span className={`map-save is-${status}`} title={tip} role="status">
      {text}
    </span>
  );
}

/** The zoom readout reads the scene by itself, so a pan or zoom re-renders it alone and never the map. */
function ZoomReadout({ scene }: { scene: MapScene }) {
  const zoom = useSnapshot(
    (l) => scene.subscribe(l),
    () => Math.round(scene.viewport.zoom * 100),
  );
  return (
    <span className="map-zoom" aria-label="Zoom">
      {zoom}%
    </span>
  );
}

/** The map view of a map page: its toolbar over the canvas. */
export function MapView({ store, title, readOnly, saving, onImportedTitle, pageId, pages, target, onTitleChange, ...canvas }: MapViewProps) {
  const scene = useMemo(() => new MapScene(), []);
  const canvasRef = useRef<MapCanvasHandle>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const layout = useStore(store, (s) => s.snapshot().meta.layout);
  const canUndo = useStore(store, (s) => s.undo.canUndo());
  const canRedo = useStore(store, (s) => s.undo.canRedo());
  const apple = isApplePlatform();
  const mod = apple ? '⌘' : 'Ctrl+';
  const shiftMod = apple ? '⇧⌘' : 'Ctrl+Shift+';
  const layoutLabel = LAYOUT_LABELS[layout as MapLayout] ?? LAYOUT_LABELS['tree-down'];

  // ---- view state: selection, panel, search, filter ----
  const [selection, setSelectionRaw] = useState<ReadonlySet<string>>(EMPTY);
  const [selectedEdge, setSelectedEdge] = useState<string | null>(null);
  const [panelMode, setPanelMode] = useState<'auto' | 'map'>('auto');
  const [search, setSearch] = useState<SearchState>(NO_SEARCH);
  const [searchFocus, setSearchFocus] = useState(0);
  const [filter, setFilter] = useState<FilterState>(NO_FILTER);
  const [grouping, setGrouping] = useState<readonly string[] | null>(null);
  const [sheet, setSheet] = useState(false);
  const panelShown = useStore(mapPrefs, (p) => p.get().panel);
  const canvasTheme = useStore(mapPrefs, (p) => p.get().canvas);
  const texture = useStore(mapPrefs, (p) => p.get().texture);
  const minimapPref = useStore(mapPrefs, (p) => p.get().minimap);
  const animationPref = useStore(mapPrefs, (p) => p.get().animation);
  const reducedMotion = useStore(systemMotion, (m) => m.reduced);
  const animation = animationState(animationPref, reducedMotion);
  scene.reducedMotion = reducedMotion;
  useEffect(() => () => scene.dispose(), [scene]);
  const [viewChoice, setViewChoice] = useState<ViewChoice>(() => readViewChoice(pageId));
  const chooseView = (choice: ViewChoice) => {
    setViewChoice(choice);
    writeViewChoice(pageId, choice);
    if (choice === 'canvas') requestAnimationFrame(() => canvasRef.current?.focus());
  };
  const [linkSource, setLinkSource] = useState<string | null>(null);
  const linkFrom = useRef<string | null>(null);
  linkFrom.current = linkSource;
  const setSelection = useCallback(
    (next: ReadonlySet<string>) => {
      // In link mode, choosing one other idea links the source to it and ends the mode.
      const source = linkFrom.current;
      if (source && next.size === 1) {
        const [to] = next;
        if (to !== source) {
          setLinkSource(null);
          const existing = store.edgeBetween(source, to);
          if (existing) {
            toast('Those ideas are already linked');
            setSelectionRaw(EMPTY);
            setSelectedEdge(existing.id);
            return;
          }
          store.addEdge(source, to, { strength: 2 });
        }
      }
      setSelectionRaw(next);
      setPanelMode('auto');
    },
    [store],
  );

  // ---- suggestions: the request under way, the proposal and its ghosts ----
  const suggestions = useMemo(
    () => new SuggestionSession(store, { say: (message, options) => toast(message, options), positions: () => scene.pos, sizeOf: (id) => scene.sizeOf(id) }),
    [store, scene],
  );
  useEffect(() => () => suggestions.dispose(), [suggestions]);
  const proposal = useStore(suggestions, (s) => s.proposal);
  const rejected = useStore(suggestions, (s) => s.rejected);
  const busy = useStore(suggestions, (s) => s.busy);
  const ghosts = useStore(suggestions, (s) => s.ghosts);
  const ask = (label: string, send: Parameters<SuggestionSession['request']>[1]) => {
    void suggestions.request(label, send).then((shown) => shown && requestAnimationFrame(() => setTimeout(() => fitProposal(shown), 30)));
  };
  // The proposal in view: the ideas it grows from, the ends of its links and every ghost.
  const fitProposal = (shown: Proposal) => {
    const ids = new Set<string>();
    for (const n of shown.nodes) {
      if ('existing' in n.parent) ids.add(n.parent.existing);
      ids.add(ghostId(n.key));
    }
    for (const l of shown.links) for (const end of [l.source, l.target]) ids.add(end.startsWith('p:') ? ghostId(end.slice(2)) : end);
    if (ids.size > 0) scene.fit(ids, { maxZoom: 1 });
  };
  const oneSelected = () => (selection.size === 1 ? [...selection][0] : null);

  const snapshot = useStore(store, (s) => s.snapshot());
  const ordered = useMemo(() => store.ordered({ visibleOnly: true }), [store, snapshot]); // eslint-disable-line react-hooks/exhaustive-deps
  const query = search.open ? search.query.trim() : '';
  const matches = useMemo(
    () => (query ? store.search(query, (n) => (n.pageId && pages ? pages.textOf(n.pageId) : '')) : null),
    [store, snapshot, query, pages], // eslint-disable-line react-hooks/exhaustive-deps
  );
  const looks = useMemo(() => mapLooks(ordered, matches, search.index, filter), [ordered, matches, search.index, filter]);
  const choices = useMemo(() => filterChoices(snapshot), [snapshot]);

  // Each time the current match changes, the view goes to it.
  useEffect(() => {
    if (looks.current) canvasRef.current?.reveal(looks.current);
  }, [looks.current]); // eslint-disable-line react-hooks/exhaustive-deps

  // The route's target: the idea becomes the only selection and the view centres on it once cards are placed.
  useEffect(() => {
    if (!target) return;
    const id = store.node(target) ? target : [...store.snapshot().nodes.values()].find((n) => n.pageId === target)?.id;
    if (!id) return;
    const hiddenBy = store.path(id).slice(0, -1).filter((n) => n.collapsed);
    if (!readOnly && hiddenBy.length > 0) store.quietly(() => hiddenBy.forEach((n) => store.updateNode(n.id, { collapsed: false }, { quiet: true })));
    setSelection(new Set([id]));
    let frame = 0;
    let tries = 0;
    const go = () => {
      if ((scene.size.width === 0 || !scene.pos.has(id)) && tries++ < 120) {
        frame = requestAnimationFrame(go);
        return;
      }
      // One frame more, so the first view (stored viewport or fit) is already applied.
      frame = requestAnimationFrame(() => scene.focusOn(id, Math.max(scene.viewport.zoom, 1)));
    };
    frame = requestAnimationFrame(go);
    return () => cancelAnimationFrame(frame);
  }, [target, store, scene]); // eslint-disable-line react-hooks/exhaustive-deps

  const closeSearch = useCallback(() => {
    setSearch(NO_SEARCH);
    canvasRef.current?.focus();
  }, []);
  const toggleSearch = () => {
    if (search.open) closeSearch();
    else {
      setSearch({ open: true, query: '', index: 0 });
      setSearchFocus((n) => n + 1);
    }
  };

  const onPageCommand = (command: PageCommand): boolean => {
    if (command === 'search') {
      setSearch((s) => ({ ...s, open: true }));
      setSearchFocus((n) => n + 1);
      return true;
    }
    if (command === 'shortcuts') {
      setSheet(true);
      return true;
    }
    if (command === 'escape' && linkSource) {
      setLinkSource(null);
      return true;
    }
    if (command === 'escape' && search.open) {
      closeSearch();
      return true;
    }
    return false;
  };

  const panel = panelFor({ shown: panelShown, mode: panelMode, selection, edge: selectedEdge });
  const [wide, setWide] = useState(() => typeof window === 'undefined' || window.innerWidth >= 760);
  useEffect(() => {
    const onResize = () => setWide(window.innerWidth >= 760);
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  useEffect(() => {
    const { height } = scene.size;
    // A short view (the map sits under its page's header) keeps at most 45% for the suggestions, so the proposal still has room.
    const below = panel && !wide ? Math.round(height * 0.55) : proposal || busy ? Math.min(SUGGESTIONS_HEIGHT, Math.round(height * 0.45)) : 0;
    scene.insets = { ...scene.insets, right: panel && wide ? PANEL_WIDTH : 0, bottom: below };
  }, [scene, panel, wide, proposal, busy]);

  const commands = useMemo<PanelCommands>(
    () => ({
      openNotes: (id) => {
        if (!readOnly) store.setViewport(scene.viewport);
        canvas.onOpenNotes?.(id);
      },
      renamed: (id, t) => canvas.onRenamed?.(id, t),
      selectIdea: (id) => {
        setSelectedEdge(null);
        setSelection(new Set([id]));
        canvasRef.current?.reveal(id);
      },
      selectEdge: (id) => {
        setSelectionRaw(EMPTY);
        setSelectedEdge(id);
      },
      run: (command) => canvasRef.current?.run(command),
      newGroup: (ids) => setGrouping(ids),
    }),
    [store, scene, readOnly, canvas.onOpenNotes, canvas.onRenamed, setSelection], // eslint-disable-line react-hooks/exhaustive-deps
  );

  const exporting = (save: () => void | Promise<void>) => () => {
    const failed = (error: unknown) => toast(error instanceof Error && error.message ? error.message : 'Export failed');
    try {
      void Promise.resolve(save()).catch(failed);
    } catch (error) {
      failed(error);
    }
  };

  // The picture uses what the canvas shows: its positions, card sizes and curves.
  const pictureScene = (): SvgScene => {
    const snap = store.snapshot();
    return {
      ideas: store.ordered({ visibleOnly: true }).filter((n) => scene.pos.has(n.id)),
      centralId: snap.meta.centralNodeId,
      positions: scene.pos,
      sizeOf: (id) => scene.sizes.get(id),
      lines: curveLines(snap, visibleIds(snap)),
      style: curveStyle(snap.meta.layout),
      theme: canvasThemeNow(mapPrefs.get().canvas),
      view: scene.visibleWorld(),
    };
  };

  const onFile = async (file: File | undefined) => {
    if (!file) return;
    try {
      const { count, title: fileTitle } = importMapFile(store, await file.text());
      if (!title && fileTitle) onImportedTitle?.(fileTitle);
      toast(`Imported ${count} ideas`, { duration: 6000, action: { label: 'Undo', run: () => store.undo.undo() } });
      requestAnimationFrame(() => scene.fit(undefined, { maxZoom: 1 }));
    } catch (error) {
      toast(error instanceof Error && error.message ? error.message : 'That file couldn’t be read');
    }
  };

  return (
    <div
      className="map-view"
      aria-busy={busy ? true : undefined}
      onKeyDown={(e) => {
        // Mod+F anywhere in the map (a panel field too) searches the map, not the window.
        if ((apple ? e.metaKey : e.ctrlKey) && !e.altKey && e.key.toLowerCase() === 'f' && !e.defaultPrevented) {
          e.preventDefault();
          onPageCommand('search');
        }
      }}
    >
      <div className="map-toolbar" role="toolbar" aria-label="Map tools">
        {onTitleChange && (
          <PanelText label="Map title" value={title} placeholder="Untitled map" readOnly={readOnly} className="map-title-field" onChange={onTitleChange} onEnter={() => canvasRef.current?.focus()} />
        )}
        {!readOnly && (
          <>
            <button type="button" className="map-tool map-tool-text" title="Add idea (Tab adds a child of the selection)" onClick={() => canvasRef.current?.addIdea()}>
              <Plus size={15} /> Add idea
            </button>
            <button
              type="button"
              className={`map-tool${linkSource ? ' is-active' : ''}`}
              title={selection.size === 1 ? 'Link the selected idea: then click another idea' : 'Select an idea, then link it to another'}
              aria-label="Link ideas"
              aria-pressed={!!linkSource}
              disabled={selection.size !== 1 && !linkSource}
              onClick={() => {
                if (linkSource) setLinkSource(null);
                else if (selection.size === 1) {
                  setLinkSource([...selection][0]);
                  toast('Now click the idea to link to (Esc to cancel)');
                  canvasRef.current?.focus();
                }
              }}
            >
              <Link2 size={15} />
            </button>
            <ToolbarMenu
              label="Layout"
              title="Layout"
              choice
              button={<span className="map-tool-text">{layoutLabel.split(' ·')[0]}</span>}
              items={LAYOUTS.map((l) => ({
                id: l,
                label: LAYOUT_LABELS[l],
                note: l === 'free' ? 'your arrangement' : undefined,
                checked: l === layout,
                run: () => store.setLayout(l),
              }))}
              footer="Switching layouts never changes your free-form arrangement."
            />
            <button type="button" className="map-tool" title={`Undo (${mod}Z)`} aria-label="Undo" disabled={!canUndo} onClick={() => store.undo.undo()}>
              <Undo2 size={15} />
            </button>
            <button type="button" className="map-tool" title={`Redo (${shiftMod}Z)`} aria-label="Redo" disabled={!canRedo} onClick={() => store.undo.redo()}>
              <Redo2 size={15} />
            </button>
            <span className="map-toolbar-gap" />
          </>
        )}
        <button type="button" className="map-tool" title="Zoom out (−)" aria-label="Zoom out" onClick={() => scene.zoomBy(0.8, { animate: true })}>
          <Minus size={15} />
        </button>
        <ZoomReadout scene={scene} />
        <button type="button" className="map-tool" title="Zoom in (+)" aria-label="Zoom in" onClick={() => scene.zoomBy(1.25, { animate: true })}>
          <Plus size={15} />
        </button>
        <button type="button" className="map-tool" title="Fit the whole map (⇧1)" aria-label="Fit the whole map" onClick={() => scene.fit(undefined, { maxZoom: 1.2, animate: true })}>
          <Maximize size={15} />
        </button>
        <button type="button" className={`map-tool${search.open ? ' is-active' : ''}`} title={`Search (${mod}F)`} aria-label="Search" aria-pressed={search.open} onClick={toggleSearch}>
          <Search size={15} />
        </button>
        <FilterMenu choices={choices} filter={filter} onChange={setFilter} />
        <button
          type="button"
          className={`map-tool${animation === 'on' ? ' is-active' : ''}`}
          title={ANIMATION_SWITCH_TITLES[animation]}
          aria-label="Living animation"
          aria-pressed={animation === 'on'}
          disabled={animation === 'reduced'}
          onClick={() => mapPrefs.set({ animation: !animationPref })}
        >
          <Sparkles size={15} />
        </button>
        {!readOnly && (
          <AiAssistMenu
            providerName={provider.name}
            live={provider.live}
            mapTitle={title || 'Untitled map'}
            selected={selection.size}
            busy={!!busy}
            searchPages={(q) => pages?.search(q, 8) ?? []}
            onGenerate={(topic) => ask('Suggesting branches…', (ctx) => provider.generateMap(topic, ctx))}
            onExpand={() => {
              const id = oneSelected();
              if (id) ask('Suggesting sub-ideas…', (ctx) => provider.expandNode(id, ctx));
            }}
            onSummarise={() => {
              const id = oneSelected();
              if (id) ask('Summarising…', (ctx) => provider.summariseBranch(id, ctx));
            }}
            onLinks={() => ask('Looking for links…', (ctx) => provider.suggestLinks(ctx))}
            onPage={(page) =>
              ask(`Reading “${page.title || 'Untitled'}”…`, async (ctx, options) => {
                const blocks = pages?.blocksOf ? await pages.blocksOf(page.id) : [];
                return provider.notesToMap({ title: page.title, blocks }, ctx, options);
              })
            }
            onPdf={(file) => ask('Reading the PDF on this device…', (ctx, options) => provider.notesToMap({ file }, ctx, options))}
          />
        )}
        <ToolbarMenu
          label="Export"
          title="Export or import"
          button={<Download size={15} aria-label="Export or import" />}
          items={[
            { id: 'png-all', label: 'PNG image', note: 'whole map', run: exporting(() => saveMapPng(pictureScene(), 'all', title)) },
            { id: 'png-view', label: 'PNG image', note: 'current view', run: exporting(() => saveMapPng(pictureScene(), 'view', title)) },
            { id: 'svg-all', label: 'SVG image', note: 'whole map', run: exporting(() => saveMapSvg(pictureScene(), 'all', title)) },
            { id: 'svg-view', label: 'SVG image', note: 'current view', run: exporting(() => saveMapSvg(pictureScene(), 'view', title)) },
            { id: 'md', label: 'Markdown outline', run: exporting(() => saveMapMarkdown(store, title)) },
            { id: 'json', label: 'JSON', note: 'full map, re-importable', run: exporting(() => saveMapJSON(store, title)) },
            ...(readOnly ? [] : [{ id: 'import', label: 'Import JSON…', note: 'replaces this map', run: () => fileInput.current?.click() }]),
          ]}
        />
        <button type="button" className="map-tool" title="Keyboard shortcuts (?)" aria-label="Keyboard shortcuts" onClick={() => setSheet(true)}>
          <Keyboard size={15} />
        </button>
        <span className="map-toolbar-spacer" />
        {saving && <SaveState source={saving} />}
        <div className="map-view-switch" role="group" aria-label="View">
          {(['canvas', 'outline'] as const).map((v) => (
            <button key={v} type="button" aria-pressed={viewChoice === v} onClick={() => chooseView(v)}>
              {v === 'canvas' ? 'Canvas' : 'Outline'}
            </button>
          ))}
        </div>
        <button
          type="button"
          className={`map-tool${panel ? ' is-active' : ''}`}
          title={panel ? 'Hide panel' : 'Show map settings'}
          aria-label={panel ? 'Hide panel' : 'Show map settings'}
          onClick={() => {
            if (panel) mapPrefs.set({ panel: false });
            else {
              mapPrefs.set({ panel: true });
              if (selection.size === 0 && !selectedEdge) setPanelMode('map');
            }
          }}
        >
          <PanelRight size={15} />
        </button>
      </div>
      <input
        ref={fileInput}
        type="file"
        accept=".json,application/json"
        hidden
        onChange={(e) => {
          void onFile(e.currentTarget.files?.[0]);
          e.currentTarget.value = '';
        }}
      />
      <div data-canvas={canvasTheme} className={`map-stage${panel ? (wide ? ' has-panel' : ' has-panel-below') : ''}${filterActive(filter) || query ? ' is-filtered' : ''}`}>
        <MapCanvas
          ref={canvasRef}
          store={store}
          scene={scene}
          readOnly={readOnly}
          label={title || 'Untitled map'}
          {...canvas}
          selection={selection}
          onSelectionChange={setSelection}
          selectedEdge={selectedEdge}
          onSelectedEdgeChange={setSelectedEdge}
          states={looks.states}
          onPageCommand={onPageCommand}
          breathing={breathingOn(animation, viewChoice === 'canvas', ordered.length)}
          texture={texture}
          living={animation === 'on' && viewChoice === 'canvas'}
          minimap={minimapShown(minimapPref, viewChoice === 'canvas', ordered.length)}
          theme={canvasThemeNow(canvasTheme)}
          ghosts={ghosts.nodes.length > 0 || ghosts.lines.length > 0 ? ghosts : undefined}
        />
        {busy && <SuggestionBusy busy={busy} onCancel={() => suggestions.cancel()} />}
        {proposal && !busy && (
          <SuggestionPanel
            proposal={proposal}
            rejected={rejected}
            snapshot={snapshot}
            onToggle={(key) => suggestions.toggle(key)}
            onDismiss={() => {
              suggestions.dismiss();
              canvasRef.current?.focus();
            }}
            onAccept={(all) => {
              const accepted = suggestions.accept(all);
              if (accepted && accepted.ideas.length > 0) setSelection(new Set(accepted.ideas));
              canvasRef.current?.focus();
            }}
            onUseSummary={() => {
              suggestions.useSummary();
              canvasRef.current?.focus();
            }}
          />
        )}
        {search.open && (
          <SearchBar
            query={search.query}
            count={looks.count}
            focusKey={searchFocus}
            onQuery={(q) => setSearch({ open: true, query: q, index: 0 })}
            onStep={(d) => setSearch((s) => ({ ...s, index: s.index + d }))}
            onClose={closeSearch}
          />
        )}
        {viewChoice === 'outline' && <OutlineView store={store} title={title} readOnly={readOnly} openNotes={commands.openNotes} renamed={commands.renamed} />}
        {panel && (
          <SidePanel
            kind={panel}
            store={store}
            selection={selection}
            edge={selectedEdge}
            readOnly={readOnly}
            pages={pages}
            mapPageId={pageId}
            commands={commands}
            onClose={() => mapPrefs.set({ panel: false })}
          />
        )}
      </div>
      {sheet && (
        <ShortcutSheet
          onClose={() => {
            setSheet(false);
            canvasRef.current?.focus();
          }}
        />
      )}
      {grouping && (
        <GroupDialog
          count={grouping.length}
          onDone={(name) => {
            const ids = grouping;
            setGrouping(null);
            if (name !== null && !readOnly) store.addGroup(name, ids, null);
            canvasRef.current?.focus();
          }}
        />
      )}
    </div>
  );
}

import type { DatabaseStore } from '../model/store';
import { MenuSelect } from './controls';
import type { Database, FilterGroup, FilterItem, FilterRule, FilterValue, Property, View } from '../model/types';
import { operatorsFor } from '../query/operators';
import { RELATIVE_DATES, WITHIN_RANGES } from '../query/relativeDates';
import {
  addGroup, addRule, changeRuleOperator, changeRuleProperty, dateChoiceOf, dateValueFor, editableRoot, exactDateOf,
  filterableProperties, numberValueOf, pickChoices, removeItem, ruleShape, setGroupOp, setRuleValue, storedFilter,
  toggleListValue, turnIntoGroup,
} from './filterEdit';

interface FilterPanelProps {
  store: DatabaseStore;
  database: Database;
  view: View;
  editable: boolean;
}

/** The filters of a view as lines of rules and groups; every change stores the whole tree. */
export function FilterPanel({ store, database, view, editable }: FilterPanelProps) {
  const root = editableRoot(view.filter);
  const write = (next: FilterGroup) => store.updateView(database.id, view.id, { filter: storedFilter(next) });
  return (
    <div className="db-panel db-filter-panel">
      <GroupLines store={store} database={database} root={root} group={root} editable={editable} write={write} top />
      <div className="db-panel-actions">
        <button type="button" className="btn btn-small" disabled={!editable} onClick={() => write(addRule(root, database))}>
          Add a rule
        </button>
        <button type="button" className="btn btn-small" disabled={!editable} onClick={() => write(addGroup(root, database))}>
          Add a group
        </button>
        {root.items.length > 0 && (
          <button type="button" className="btn btn-small btn-danger" disabled={!editable} onClick={() => store.updateView(database.id, view.id, { filter: null })}>
            Delete all filters
          </button>
        )}
      </div>
    </div>
  );
}

interface LinesProps {
  store: DatabaseStore;
  database: Database;
  root: FilterGroup;
  group: FilterGroup;
  editable: boolean;
  write(next: FilterGroup): void;
  top?: boolean;
}

function GroupLines({ store, database, root, group, editable, write, top = false }: LinesProps) {
  // A rule on a property deleted meanwhile is skipped, not shown.
  const items = group.items.filter((item) => item.kind === 'group' || ruleShape(database, item) !== null);
  if (items.length === 0) return <p className="db-panel-empty">No filters yet.</p>;
  return (
    <ul className="db-filter-lines">
      {items.map((item, i) => (
        <li key={item.id} className="db-filter-line">
          <span className="db-filter-join">
            {i === 0 ? (
              'Where'
            ) : i === 1 ? (
              <MenuSelect
                label="And or Or"
                value={group.op}
                disabled={!editable}
                choices={[
                  ['and', 'And'],
                  ['or', 'Or'],
                ]}
                onChange={(v) => write(setGroupOp(root, group.id, v))}
              />
            ) : group.op === 'or' ? (
              'Or'
            ) : (
              'And'
            )}
          </span>
          <ItemLine store={store} database={database} root={root} item={item} editable={editable} write={write} top={top} />
        </li>
      ))}
    </ul>
  );
}

function ItemLine({ store, database, root, item, editable, write, top }: Omit<LinesProps, 'group'> & { item: FilterItem }) {
  if (item.kind === 'group') {
    return (
      <div className="db-filter-group">
        <GroupLines store={store} database={database} root={root} group={item} editable={editable} write={write} />
        <div className="db-panel-actions">
          <button type="button" className="btn btn-small" disabled={!editable} onClick={() => write(addRule(root, database, item.id))}>
            Add a rule
          </button>
          <button type="button" className="btn btn-small" disabled={!editable} onClick={() => write(removeItem(root, item.id))}>
            Remove group
          </button>
        </div>
      </div>
    );
  }
  return <RuleLine store={store} database={database} root={root} rule={item} editable={editable} write={write} top={top} />;
}

function RuleLine({ store, database, root, rule, editable, write, top }: Omit<LinesProps, 'group'> & { rule: FilterRule }) {
  const shape = ruleShape(database, rule);
  if (!shape) return null;
  const { property } = shape;
  return (
    <div className="db-filter-rule">
      <MenuSelect
        label="Property"
        value={property.id}
        disabled={!editable}
        choices={filterableProperties(database).map((p) => [p.id, p.name] as const)}
        onChange={(v) => write(changeRuleProperty(root, database, rule.id, v))}
      />
      <MenuSelect
        label="Condition"
        value={rule.operator}
        disabled={!editable}
        choices={operatorsFor(database, property).map((o) => [o.id, o.label] as const)}
        onChange={(v) => write(changeRuleOperator(root, rule.id, v))}
      />
      <ValueEditor key={`${rule.propertyId}:${rule.operator}`} store={store} database={database} rule={rule} editable={editable} set={(value) => write(setRuleValue(root, rule.id, value))} />
      {top && (
        <button type="button" className="btn btn-small" disabled={!editable} onClick={() => write(turnIntoGroup(root, rule.id))}>
          Turn into a group
        </button>
      )}
      {top && (
        <button type="button" className="btn btn-small" disabled={!editable} onClick={() => write(removeItem(root, rule.id))}>
          Remove rule
        </button>
      )}
    </div>
  );
}

interface ValueEditorProps {
  store: DatabaseStore;
  database: Database;
  rule: FilterRule;
  editable: boolean;
  set(value: FilterValue): void;
}

/** One check box per option in its colour; the rule's value is the list of ticked ids. */
function OptionChecks({ property, value, editable, set }: { property: Property; value: FilterValue | undefined; editable: boolean; set(value: FilterValue): void }) {
  const options = property.options ?? [];
  if (options.length === 0) return <span className="db-panel-note">No options yet</span>;
  const chosen = Array.isArray(value) ? value : [];
  return (
    <span className="db-filter-options" role="group" aria-label="Value">
      {options.map((o) => (
        <label key={o.id} className={`db-tag db-colour-${o.color}`}>
          <input type="checkbox" disabled={!editable} checked={chosen.includes(o.id)} onChange={() => set(toggleListValue(value, o.id))} />
          {o.name}
        </label>
      ))}
    </span>
  );
}

function ValueEditor({ store, database, rule, editable, set }: ValueEditorProps) {
  const shape = ruleShape(database, rule);
  if (!shape) return null;
  const { property, editor } = shape;
  const value = rule.value;
  switch (editor) {
    case 'none':
      return null;
    case 'number':
      return (
        <input
          type="number"
          aria-label="Value"
          disabled={!editable}
          defaultValue={typeof value === 'number' ? String(value) : typeof value === 'string' ? value : ''}
          onChange={(e) => set(numberValueOf(e.target.value))}
        />
      );
    case 'status_group':
      return (
        <MenuSelect
          label="Value"
          disabled={!editable}
          value={typeof value === 'string' ? value : ''}
          choices={[['', 'Choose a group…'] as const, ...(property.statusGroups ?? []).map((g) => [g.id, g.name] as const)]}
          onChange={(v) => set(v || null)}
        />
      );
    case 'options':
      return <OptionChecks property={property} value={value} editable={editable} set={set} />;
    case 'pick': {
      if (property.type === 'multi_select') return <OptionChecks property={property} value={value} editable={editable} set={set} />;
      const choices = pickChoices(property, (id) => store.rows(id));
      const current = Array.isArray(value) && typeof value[0] === 'string' ? value[0] : '';
      return (
        <MenuSelect
          label="Value"
          disabled={!editable}
          value={current}
          choices={[['', 'Choose…'] as const, ...choices.map((c) => [c.id, c.label] as const)]}
          onChange={(v) => set(v ? [v] : null)}
        />
      );
    }
    case 'within':
      return (
        <MenuSelect
          label="Value"
          disabled={!editable}
          value={typeof value === 'string' ? value : ''}
          choices={[['', 'Choose a range…'] as const, ...WITHIN_RANGES.map((r) => [r.id, r.label] as const)]}
          onChange={(v) => set(v || null)}
        />
      );
    case 'date': {
      const choice = dateChoiceOf(value);
      return (
        <>
          <MenuSelect
            label="Value"
            disabled={!editable}
            value={choice}
            choices={[['', 'Choose…'] as const, ...RELATIVE_DATES.map((r) => [r.id, r.label] as const), ['exact', 'Exact date'] as const]}
            onChange={(v) => set(dateValueFor(v, store.now()))}
          />
          {choice === 'exact' && (
            <input
              type="date"
              aria-label="Date"
              disabled={!editable}
              value={exactDateOf(value)}
              onChange={(e) => e.target.value && set({ date: e.target.value })}
            />
          )}
        </>
      );
    }
    default:
      return (
        <input
          type="text"
          aria-label="Value"
          placeholder="Value"
          disabled={!editable}
          defaultValue={typeof value === 'string' ? value : ''}
          onChange={(e) => set(e.target.value)}
        />
      );
  }
}
